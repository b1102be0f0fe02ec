BUILD ?= build
JOBS ?= $(shell nproc)

PREFIX ?= $(HOME)/.local

.PHONY: deps build compile test run clean install uninstall

deps:
	@scripts/install-deps

build: deps
	@$(MAKE) --no-print-directory compile

compile:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# into the user's own folders; never asks for root, never installs packages
install:
	@scripts/install-deps --check
	@$(MAKE) --no-print-directory compile
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "uninstall: nothing installed from $(BUILD)"; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do rm -f -- "$$f"; done < $(BUILD)/install_manifest.txt
	@rmdir --ignore-fail-on-non-empty -- "$(PREFIX)/lib/ombry" 2>/dev/null || true
	@rm -f $(BUILD)/install_manifest.txt

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@$(BUILD)/ombry

clean:
	@rm -rf $(BUILD)

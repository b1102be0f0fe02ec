BUILD ?= build
JOBS ?= $(shell nproc)

PREFIX ?= $(HOME)/.local

.PHONY: deps build compile test run clean install install-built uninstall

deps:
	@scripts/install-deps

build: deps
	@$(MAKE) --no-print-directory compile

compile:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# into the user's own folders; never asks for root, never installs packages.
# The folders it makes are listed, so that uninstall leaves the prefix as it was.
install:
	@scripts/install-deps --check
	@$(MAKE) --no-print-directory compile
	@$(MAKE) --no-print-directory install-built

# what install does once the build is done (the install test runs it alone)
install-built:
	@scripts/install-folders before "$(PREFIX)" > $(BUILD)/install_before.txt
	@cmake --install $(BUILD) --prefix "$(PREFIX)"
	@scripts/install-folders made $(BUILD)/install_before.txt \
		$(BUILD)/install_manifest.txt $(BUILD)/install_folders.txt > $(BUILD)/install_folders.new
	@mv $(BUILD)/install_folders.new $(BUILD)/install_folders.txt
	@rm -f $(BUILD)/install_before.txt

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "uninstall: nothing installed from $(BUILD)"; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do rm -f -- "$$f"; done < $(BUILD)/install_manifest.txt
	@if [ -f $(BUILD)/install_folders.txt ]; then \
		while IFS= read -r d || [ -n "$$d" ]; do rmdir -- "$$d" 2>/dev/null || true; done \
			< $(BUILD)/install_folders.txt; fi
	@rm -f $(BUILD)/install_manifest.txt $(BUILD)/install_folders.txt

# every process of the run connects to this machine's loopback only
test: build
	@LD_PRELOAD=$(abspath $(BUILD))/tests/libombry_loopback_only.so \
		ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@scripts/bus-run $(BUILD)/ombry

clean:
	@rm -rf $(BUILD)

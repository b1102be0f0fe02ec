#pragma once

// What a module exports, in the module's own code; the loader is
// platform/modules/ModuleLoader.
// Declares a module's entry: OMBRY_MODULE_ENTRY(ocr, TextRecognitionApi, instance)
#define OMBRY_MODULE_ENTRY(name, Api, instance)                                                    \
    extern "C" __attribute__((visibility("default"))) void* ombry_module_##name(int version)       \
    {                                                                                              \
        return version == Api::version ? static_cast<Api*>(&(instance)) : nullptr;                 \
    }

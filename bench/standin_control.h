#pragma once

#include <cstdio>
#include <cstdlib>

#include <QLibrary>
#include <QString>

#include "base/kessal_json.h"
#include "engine/kessal_library.h"

// The stand-in's control export, in the library instance the binding loads; a bench cannot go on without it, so
// a library that is not the stand-in, or a refused control, ends the run.
inline void standinControl(const KessalJson& request) {
    using ControlFn = int (*)(const char*);
    static QLibrary library(QString::fromStdString(KessalLibrary::defaultPath()));
    static const auto control = [] {
        if (!library.load()) {
            std::fprintf(stderr, "cannot load the stand-in: %s\n", qPrintable(library.errorString()));
            std::exit(1);
        }
        return reinterpret_cast<ControlFn>(library.resolve("ZzStandinControl"));
    }();
    if (control == nullptr) {
        std::fprintf(stderr, "the engine library is not the stand-in\n");
        std::exit(1);
    }
    if (control(request.dump().c_str()) != 0) {
        std::fprintf(stderr, "the stand-in refused the control: %s\n", request.dump().substr(0, 200).c_str());
        std::exit(1);
    }
}

#include "support/standin_control.h"

#include <cstdint>
#include <stdexcept>

#include <QLibrary>
#include <QString>

#include "engine/kessal_library.h"

namespace standin {
namespace {

using ControlFn = int32_t (*)(const char*);
using ReportFn = char* (*)();
using FreeFn = void (*)(char*);

struct ControlExports {
    ControlFn control = nullptr;
    ReportFn stats = nullptr;
    ReportFn callLog = nullptr;
    FreeFn freeString = nullptr;
};

template <typename Fn>
Fn resolveIn(QLibrary& library, const char* name) {
    const auto symbol = library.resolve(name);
    // Throwing here means that a finished table holds no null pointer, so callers use its entries
    // unchecked.
    if (symbol == nullptr) {
        throw std::runtime_error(std::string("stand-in export not found: ") + name);
    }
    return reinterpret_cast<Fn>(symbol);
}

// Loaded once and never unloaded; the loader hands out the instance the binding uses.
const ControlExports& exports() {
    // Initialised once, even with several threads; if loading or resolving throws, the next call
    // tries again.
    static const ControlExports resolved = [] {
        static QLibrary library(QString::fromStdString(KessalLibrary::defaultPath()));
        if (!library.load()) {
            throw std::runtime_error("cannot load the stand-in engine: " + library.errorString().toStdString());
        }
        return ControlExports{
            resolveIn<ControlFn>(library, "ZzStandinControl"), resolveIn<ReportFn>(library, "ZzStandinStats"),
            resolveIn<ReportFn>(library, "ZzStandinCallLog"), resolveIn<FreeFn>(library, "KessalAIFreeString")};
    }();
    return resolved;
}

nlohmann::json takeReport(ReportFn report) {
    char* text = report();
    if (text == nullptr) {
        throw std::runtime_error("the stand-in gave no report");
    }
    const std::string copy(text);
    // The library frees its own string, and before the parse, so that a parse error does not leak
    // it.
    exports().freeString(text);
    return nlohmann::json::parse(copy);
}

}  // namespace

int control(const std::string& json) {
    return exports().control(json.c_str());
}

nlohmann::json stats() {
    return takeReport(exports().stats);
}

nlohmann::json callLog() {
    return takeReport(exports().callLog);
}

void reset() {
    if (control(R"({"reset": true})") != 0) {
        throw std::runtime_error("the stand-in refused the reset");
    }
}

std::vector<std::string> calledExports() {
    std::vector<std::string> names;
    for (const auto& call : callLog()) {
        names.push_back(call.at("export").get<std::string>());
    }
    return names;
}

int callCount(const std::string& exportName) {
    const nlohmann::json calls = stats()["calls"];
    // An export without an entry in the calls counts as 0.
    return calls.contains(exportName) ? calls[exportName].get<int>() : 0;
}

}  // namespace standin

#pragma once

#include <cstdint>

// The library's exported C functions. The engine exports are declared from the binding's export table, so a
// definition whose signature drifts from the table does not compile. Everything else stays hidden.

#define ZZ_STANDIN_API __attribute__((visibility("default")))

#define KESSAL_EXPORT(group, name, ret, params) extern "C" ZZ_STANDIN_API ret name params;
#include "engine/kessal_exports.def"

// Control exports for tests; the application never looks them up.
extern "C" ZZ_STANDIN_API int32_t ZzStandinControl(const char* json);
extern "C" ZZ_STANDIN_API char* ZzStandinStats(void);
extern "C" ZZ_STANDIN_API char* ZzStandinCallLog(void);

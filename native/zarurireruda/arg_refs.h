#pragma once

#include <type_traits>
#include <utility>

#include "engine/kessal_exports.h"
#include "zarurireruda/call_entry.h"

// Forwarding the arguments of an export defined from its table row, whose parameter list `(T1 a, T2 b)` is
// only known as tokens. ZZ_ARG_REFS(T1 a, T2 b) drops the type tokens by pasting prefixes onto them and gives
// `, &a, &b`: `&a` for a value, `&*p` (that is, p) for a pointer, and nothing for `(void)`. callExportByRefs
// turns each back into the parameter, knowing the parameter types from the table's function type. A type
// missing below fails to compile.

#define ZZ_PASTE(a, b) ZZ_PASTE_I(a, b)
#define ZZ_PASTE_I(a, b) a##b

// First pass: the first type token becomes a marker (or goes, for `const`).
#define ZZ_TYPE1_uint64_t ZZ_ADDRESS_OF
#define ZZ_TYPE1_uint32_t ZZ_ADDRESS_OF
#define ZZ_TYPE1_int32_t ZZ_ADDRESS_OF
#define ZZ_TYPE1_uint8_t ZZ_ADDRESS_OF
#define ZZ_TYPE1_double ZZ_ADDRESS_OF
#define ZZ_TYPE1_float ZZ_ADDRESS_OF
#define ZZ_TYPE1_char ZZ_ADDRESS_OF
#define ZZ_TYPE1_const
#define ZZ_TYPE1_void ZZ_NO_PARAMETER
// Second pass: the marker (or the `char` after `const`) becomes `, &`.
#define ZZ_TYPE2_ZZ_ADDRESS_OF , &
#define ZZ_TYPE2_char , &
#define ZZ_TYPE2_ZZ_NO_PARAMETER

#define ZZ_ARG_REF(param) ZZ_PASTE(ZZ_TYPE2_, ZZ_PASTE(ZZ_TYPE1_, param))

#define ZZ_ARG_REFS(...) ZZ_REFS_1(__VA_ARGS__)
#define ZZ_REFS_1(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_2(__VA_ARGS__))
#define ZZ_REFS_2(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_3(__VA_ARGS__))
#define ZZ_REFS_3(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_4(__VA_ARGS__))
#define ZZ_REFS_4(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_5(__VA_ARGS__))
#define ZZ_REFS_5(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_6(__VA_ARGS__))
#define ZZ_REFS_6(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_7(__VA_ARGS__))
#define ZZ_REFS_7(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_8(__VA_ARGS__))
#define ZZ_REFS_8(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_9(__VA_ARGS__))
#define ZZ_REFS_9(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_10(__VA_ARGS__))
#define ZZ_REFS_10(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_11(__VA_ARGS__))
#define ZZ_REFS_11(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_REFS_12(__VA_ARGS__))
#define ZZ_REFS_12(p, ...) ZZ_ARG_REF(p) __VA_OPT__(ZZ_TOO_MANY_PARAMETERS)

namespace zarurireruda {

template <typename Param, typename Ref>
Param argFromRef(Ref ref) {
    if constexpr (std::is_same_v<Ref, Param>) {
        return ref;  // a pointer parameter, forwarded as it is
    } else {
        static_assert(std::is_same_v<Ref, Param*>, "not a reference to the parameter");
        return *ref;
    }
}

template <KessalExport E, typename Body, typename... Refs>
auto callExportByRefs(Body&& body, Refs... refs) {
    return [&]<typename R, typename... Params>(R (*)(Params...)) {
        static_assert(sizeof...(Params) == sizeof...(Refs), "one reference per parameter");
        return callExport<E>(std::forward<Body>(body), argFromRef<Params>(refs)...);
    }(typename KessalExportTraits<E>::Fn{});
}

}  // namespace zarurireruda

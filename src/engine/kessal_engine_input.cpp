/*
 * Passes pointer, scroll and key input straight to the engine instance behind m_handle, one export
 * call per event with nothing returned; a key's state travels as 1 for down and 0 for up.
 */
#include "engine/kessal_engine.h"

void KessalEngine::pointerDown(double x, double y) {
    call<KessalExport::KessalPointerDown>(m_handle, x, y);
}

void KessalEngine::pointerMove(double x, double y) {
    call<KessalExport::KessalPointerMove>(m_handle, x, y);
}

void KessalEngine::pointerUp() {
    call<KessalExport::KessalPointerUp>(m_handle);
}

void KessalEngine::scroll(double delta) {
    call<KessalExport::KessalScroll>(m_handle, delta);
}

void KessalEngine::key(const std::string& name, bool down) {
    call<KessalExport::KessalKey>(m_handle, name.c_str(), down ? 1 : 0);
}

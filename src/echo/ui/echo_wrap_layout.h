#pragma once

#include "widgets/wrap_layout.h"

// The codex's wrapping rows: centred.
class EchoWrapLayout : public WrapLayout {
public:
    explicit EchoWrapLayout(int spacing, QWidget* parent = nullptr) : WrapLayout(spacing, Rows::centred, parent) {}
};

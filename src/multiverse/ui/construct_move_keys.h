#pragma once

class KessalEngine;
class QWidget;

// Re-sends the held state of the seven movement keys, released ones included, as the hardware keyboard holds them
// now, so that a key released while another view had the input ends released in the engine. Nothing when the
// engine has no handle or is not on the surface (construct view mode 1..3). Returns whether it sent them; throws
// what the engine's calls throw.
bool syncConstructSurfaceMoveKeys(KessalEngine& engine);

// Whether the widget is an editable text field or lies inside one.
bool constructTextInput(const QWidget* widget);
// Whether the application's keyboard focus is in an editable text field.
bool constructTextInputHasFocus();

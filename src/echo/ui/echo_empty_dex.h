#pragma once

#include <QWidget>

// What the dex tab shows for an empty codex: a sparkle, "No Echoes registered" and how to find echoes.
class EchoEmptyDex : public QWidget {
    Q_OBJECT

public:
    explicit EchoEmptyDex(QWidget* parent = nullptr);
};

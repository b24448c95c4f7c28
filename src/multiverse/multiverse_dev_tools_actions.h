#pragma once

#include <functional>

#include <QFuture>

// What the world lends the developer tools: replaying the hatch intro on the running world. The future completes
// once the world has started the replay (or told the user it already runs).
struct MultiverseDevToolsActions {
    std::function<QFuture<void>()> playHatchIntro;
};

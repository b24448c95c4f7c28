#pragma once

// The sheet open in the world's dock.
enum class MultiverseDockSheet {
    none,
    poll,
    browse,
};

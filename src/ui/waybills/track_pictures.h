#pragma once

#include <QImage>

namespace ui {

// The pieces the status timeline is drawn from, each 15 pixels high on white: a node is a
// grey disc, a bar a green band broken into dashes.
struct TrackPictures {
    QImage first;  // a node with a bar to its right
    QImage middle; // a bar, a node, a bar
    QImage last;   // a bar ending in a node
    QImage single; // a node alone
};

// Drawn once, on first use.
const TrackPictures& track_pictures();

} // namespace ui

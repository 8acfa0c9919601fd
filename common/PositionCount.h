// How many positions the program plays at most: one game account each, numbered 1 to kPositionCount.
// The engine takes a ready handshake only for one of them; the settings file holds a document for
// each; the program opens that many position windows. Everyone who counts positions includes this.
#pragma once

namespace norr {

constexpr int kPositionCount = 5;

}  // namespace norr

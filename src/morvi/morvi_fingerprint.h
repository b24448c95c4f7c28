#pragma once

#include <string>
#include <string_view>

#include "morvi/morvi_event_map.h"

// What a run's layers tell about the run, over its map of latest events (first-appearance order). Each is one
// pass over the map; the receiver keeps the same answers line by line with MorviRunFingerprint.

// "0:Dense+1:MultiHeadAttentionR|add" for the first Parallel layer with branches; empty without one.
std::string parallelBranchSignature(const MorviEventMap& latestByIdx);
// A label made from the layers: the branch names of the first layer with branches, else a layer's type;
// "network" for an empty map.
std::string inferRunLabel(const MorviEventMap& latestByIdx);
// Whether every layer of the run has arrived.
bool topologyComplete(const MorviEventMap& latestByIdx, std::string_view runLabel);

// The signature and the label that one layer's branches give.
std::string morviBranchSignatureOf(const MorviEvent& layer);
std::string morviBranchLabelOf(const MorviEvent& layer);

// The layer count that "lpc=<digits>" (the first match, case-sensitive) in a run label asks for, or -1 when
// there is no match or the digits do not fit a 64-bit integer.
std::int64_t morviLabelLayerCount(std::string_view runLabel);

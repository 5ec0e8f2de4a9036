/*
 * Builds one small but complete graph document that the setup tests share. The section and the
 * cards go in first, because the later steps refer to them by identifier: section assignments,
 * cables, the mute switch and the positions. The mixer layout gets a new random identifier on each
 * call, so two documents from here differ at least in that.
 */
#pragma once

#include <string>

#include "Ostrel/model/GraphDocument.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace velorin::testing {

using namespace ostrel;
using ostrel::testing::card;
using ostrel::testing::nid;
using ostrel::testing::sid;

// A mic (1) into a ducking card (2) on port 0 and a virtual channel (3) on
// port 1, into speakers (4); cards 1 and 2 in section 1; one mute switch, one
// mixer layout (active).
inline GraphDocument sampleDocument() {
    GraphDocument doc;
    auto& g = doc.graph;
    GraphSection s;
    s.id = sid(1);
    s.name = "Stimme";
    s.boundAppBundleID = "com.example.Talk";
    s.colorIndex = 3;
    g.addSection(s);
    g.addNode(card(1, NodeKind::hardwareDevice, NodeDirection::input, std::nullopt, "mic-uid"));
    g.addNode(card(2, NodeKind::processor, NodeDirection::both, ProcessorSettings::defaultDucking()));
    g.addNode(card(3, NodeKind::virtualChannel, NodeDirection::input));
    g.addNode(card(4, NodeKind::hardwareDevice, NodeDirection::output, std::nullopt, "out-uid"));
    g.assignSection(nid(1), sid(1));
    g.assignSection(nid(2), sid(1));
    g.connect(nid(1), nid(2), 0, false);
    g.connect(nid(3), nid(2), 1, false);
    g.connect(nid(2), nid(4), 0, false);
    g.updateConnection(Connection(nid(3), nid(2), 1), [](Connection& c) {
        c.gainDB = -12;
        c.muted = true;
        c.colorIndex = 5;
    });
    const UUID sw = g.addMuteSwitch("Stumm 1");
    g.setMuteSwitchMember(nid(1), sw, true);
    doc.positions = {{nid(1), {40, 100}}, {nid(2), {300, 100}}, {nid(3), {40, 220}}, {nid(4), {600, 160}}};
    // The frame starts at (20, 60), measures 520 by 160 and ends at y = 220, so cards 1 and 2
    // start inside it while card 3 starts on its lower edge.
    doc.sectionFrames = {{sid(1), Rect{{20, 60}, {520, 160}}}};
    MixerLayout layout{UUID::random(), "Live", {nid(4), nid(1)}, true};
    doc.mixerLayouts = {layout};
    // Taken from layout, whose copy in the list has the same identifier, so the active layout can
    // be found there.
    doc.activeMixerLayout = layout.id;
    return doc;
}

}  // namespace velorin::testing

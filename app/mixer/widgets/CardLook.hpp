#pragma once
// What the mixer shows of a card beyond its fields: its accent colour and
// symbol, whether it is active, and the strip's status line.
#include <functional>

#include <QColor>
#include <QString>

#include "Ostrel/model/AudioGraph.hpp"

namespace velorin {

QColor cardAccent(const ostrel::AudioNode& card, bool dark);
QString cardSymbol(const ostrel::AudioNode& card);

// A program's name for "wartet auf …": its desktop entry's name, or the
// identifier itself when no installed program has it.
QString channelProgramName(const QString& bundleID);

// "wartet auf <program>" while the card is inactive and a program is bound
// to it or to its section; else its section's name; else a single space so
// the strip's header keeps its height.
QString channelStatusLine(const ostrel::AudioGraph& graph, const ostrel::AudioNode& card, bool active,
                          const std::function<QString(const QString&)>& programName = channelProgramName);

}  // namespace velorin

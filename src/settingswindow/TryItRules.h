#pragma once

#include <QString>
#include <QStringList>

// The rules the "Try it in the notch" samples obey.
namespace TryItRules {

// The words that ask the user to act, in order; "tap " and "nod " keep their
// space so that "tapping" and "nodding" do not count.
const QStringList& gestures();

// Marks a sample pill's line as a sample: unchanged when it already says
// "sample", "Sample" when empty, else the text and " · sample".
QString line(const QString& text);

// Whether a line asks the user to act: it holds one of the gesture words.
bool invitesGesture(const QString& text);

} // namespace TryItRules

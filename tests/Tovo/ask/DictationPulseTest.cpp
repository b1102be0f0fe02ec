#include "Tovo/ask/Dictation.h"
#include "platform/audio/AudioInput.h"
#include "platform/modules/SpeechRecognizer.h"

#include <gtest/gtest.h>

// Against the private sound server of scripts/pulse-run.
namespace {

Dictation::Services microphone(const QString& device)
{
    return {.micMuted = [] { return false; },
            .input = [device] { return AudioInput::microphone(device); },
            .recognizer = [](const QString& locale) { return SpeechRecognizer::create(locale); }};
}

TEST(DictationPulse, TheStreamStartsFromTheDefaultSource)
{
    if (!SpeechRecognizer::supports("en-US"))
        GTEST_SKIP() << "no English speech model";
    Dictation dictation(microphone({}));
    dictation.toggle("en-US", [](const QString&) {});
    EXPECT_EQ(dictation.problem(), std::nullopt);
    EXPECT_TRUE(dictation.listening());
    dictation.stop();
    EXPECT_FALSE(dictation.listening());
}

TEST(DictationPulse, WithoutTheSourceThereIsNoMicrophone)
{
    if (!SpeechRecognizer::supports("en-US"))
        GTEST_SKIP() << "no English speech model";
    Dictation dictation(microphone("ombry_no_such_mic"));
    dictation.toggle("en-US", [](const QString&) {});
    EXPECT_EQ(dictation.problem(), Dictation::kNoMicrophone);
    EXPECT_FALSE(dictation.listening());
}

} // namespace

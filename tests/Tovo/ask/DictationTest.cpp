#include "Tovo/ask/Dictation.h"

#include "fakes/FakeWorkQueue.h"
#include "platform/audio/AudioInput.h"
#include "platform/audio/DictationAudio.h"
#include "platform/modules/SpeechRecognizer.h"
#include "support/ModuleProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

// A microphone that hears silence for as long as it is read; counts its
// closings when given a counter.
class SilentInput final : public AudioInput
{
public:
    explicit SilentInput(int* closed = nullptr)
        : m_closed(closed)
    {}
    Format format() const override { return {16000, 1}; }
    Open open() override { return Open::started; }
    bool read(std::vector<int16_t>& samples) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        samples.assign(fragmentFrames, 0);
        return true;
    }
    void close() override
    {
        if (m_closed)
            ++*m_closed;
    }

private:
    int* m_closed;
};

struct Counts
{
    int inputs = 0;
    int recognizers = 0;
};

Dictation::Services services(Counts& counts, std::function<std::unique_ptr<AudioInput>()> input,
                             bool muted = false, WorkQueue* queue = nullptr)
{
    return {.micMuted = [muted] { return muted; },
            .input =
                [&counts, input] {
                    ++counts.inputs;
                    return input();
                },
            .speaks = [](const QString& locale) { return SpeechRecognizer::supports(locale); },
            .recognizer =
                [&counts](const QString& locale) {
                    ++counts.recognizers;
                    return SpeechRecognizer::create(locale);
                },
            .queue = queue};
}

// A WAV file of 16-bit mono samples.
void writeWav(const QString& path, int rate, const std::vector<int16_t>& samples)
{
    QByteArray out;
    const auto u32 = [&](quint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](quint16 v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const quint32 bytes = quint32(samples.size() * 2);
    out += "RIFF";
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    out += "data";
    u32(bytes);
    out.append(reinterpret_cast<const char*>(samples.data()), bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(out);
}

QSet<QString> contentWords(const QString& text)
{
    static const QSet<QString> stop = {
        "the", "a",  "an",   "is",   "are",  "and", "of",  "to", "in", "on",  "at",   "it", "for",
        "be",  "by", "with", "this", "that", "i",   "you", "we", "he", "she", "they", "or"};
    QSet<QString> words;
    for (const QString& w :
         text.toLower().split(QRegularExpression("[^a-z']+"), Qt::SkipEmptyParts))
        if (!stop.contains(w))
            words.insert(w);
    return words;
}

QString transcribe(const QString& wav)
{
    Counts counts;
    Dictation dictation(services(counts, [wav] { return AudioInput::wavFile(wav); }));
    QString heard;
    dictation.toggle("en-US", [&](const QString& text) { heard = text; });
    EXPECT_EQ(dictation.problem(), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dictation.listening(); }, 60000));
    return heard;
}

TEST(DictationAudio, MixesAndResamplesTheSameInPieces)
{
    // one second of a 440 Hz tone at 22,050 Hz, the left channel opposite the right plus one
    const int rate = 22050;
    std::vector<int16_t> stereo;
    for (int i = 0; i < rate; ++i) {
        const auto v = int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
        stereo.push_back(v);
        stereo.push_back(int16_t(v + 2));
    }
    std::vector<int16_t> whole;
    DictationAudio(AudioInput::Format{rate, 2}).convert(stereo, whole);
    std::vector<int16_t> pieces;
    DictationAudio path(AudioInput::Format{rate, 2});
    for (std::size_t at = 0; at < stereo.size(); at += 2 * 1000) {
        const std::size_t end = std::min(stereo.size(), at + 2 * 1000);
        path.convert(std::vector<int16_t>(stereo.begin() + long(at), stereo.begin() + long(end)),
                     pieces);
    }
    EXPECT_NEAR(double(whole.size()), 16000, 2);
    EXPECT_EQ(pieces, whole);
    // the mix is the mean of the channels: sample 0 is (0 + 2) / 2
    EXPECT_EQ(whole.front(), 1);
    // the tone's peaks survive the new rate
    EXPECT_GT(*std::max_element(whole.begin(), whole.end()), 7500);
}

TEST(DictationFile, HearsAnEnglishSentenceAndNothingInSilence)
{
    if (QStandardPaths::findExecutable("espeak-ng").isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed";
    if (!SpeechRecognizer::supports("en-US"))
        GTEST_SKIP() << "no English speech model";
    QTemporaryDir dir;
    const QString spoken = dir.filePath("spoken.wav");
    const QString sentence = "Please call the office tomorrow morning about the payment";
    ASSERT_EQ(QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "140", "-w", spoken, sentence}),
              0);
    const std::unique_ptr<AudioInput> probe = AudioInput::wavFile(spoken);
    ASSERT_EQ(probe->format(), (AudioInput::Format{22050, 1}));

    const QString heard = transcribe(spoken);
    RecordProperty("heard", heard.toStdString());
    EXPECT_FALSE(contentWords(heard).intersect(contentWords(sentence)).isEmpty())
        << heard.toStdString();

    // silence as long as the sentence
    const qint64 frames = (QFileInfo(spoken).size() - 44) / 2;
    const QString silent = dir.filePath("silent.wav");
    writeWav(silent, 22050, std::vector<int16_t>(std::size_t(frames), 0));
    const QString nothing = transcribe(silent);
    RecordProperty("heard_in_silence", nothing.toStdString());
    EXPECT_TRUE(contentWords(nothing).intersect(contentWords(sentence)).isEmpty())
        << nothing.toStdString();
}

TEST(DictationRefusals, ComeBeforeTheMicrophoneOpens)
{
    struct Case
    {
        const char* name;
        const char* locale;
        bool muted;
        QString want;
        int recognizers;
    };
    const Case cases[] = {
        {"french_has_no_model", "fr-FR", false, Dictation::kNoLanguage, 0},
        {"mute_comes_first", "fr-FR", true, Dictation::kMuted, 0},
        {"mute_also_for_english", "en-US", true, Dictation::kMuted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counts counts;
        Dictation dictation(services(
            counts, [] { return std::make_unique<SilentInput>(); }, c.muted));
        dictation.toggle(c.locale, [](const QString&) {});
        EXPECT_EQ(dictation.problem(), c.want);
        EXPECT_FALSE(dictation.listening());
        EXPECT_EQ(counts.inputs, 0);
        EXPECT_EQ(counts.recognizers, c.recognizers);
    }
}

// The model loads on the worker: the toggle returns listening at once, and a
// model that then does not load ends the dictation with its sentence.
TEST(DictationStart, TheModelLoadsOffTheInterfaceThread)
{
    std::atomic<bool> release = false;
    std::atomic<QThread*> loadedOn = nullptr;
    int closed = 0;
    Dictation dictation({.micMuted = [] { return false; },
                         .input = [&closed] { return std::make_unique<SilentInput>(&closed); },
                         .speaks = [](const QString&) { return true; },
                         .recognizer = [&](const QString&) -> std::unique_ptr<SpeechRecognizer> {
                             loadedOn = QThread::currentThread();
                             while (!release)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                             return nullptr;
                         }});
    // the worker never outwaits the test, whatever fails
    struct Release
    {
        std::atomic<bool>& release;
        ~Release() { release = true; }
    } releaseAtEnd{release};
    dictation.toggle("en-US", [](const QString&) {});
    EXPECT_TRUE(dictation.listening());
    EXPECT_EQ(dictation.problem(), std::nullopt);
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return dictation.problem().has_value(); }, 10000));
    EXPECT_EQ(dictation.problem(), Dictation::kNoLanguage);
    EXPECT_FALSE(dictation.listening());
    EXPECT_EQ(closed, 1);
    EXPECT_NE(loadedOn.load(), QThread::currentThread());
}

TEST(DictationLimit, StopsThirtySecondsAfterItBegan)
{
    if (!SpeechRecognizer::supports("en-US"))
        GTEST_SKIP() << "no English speech model";
    FakeWorkQueue queue;
    Counts counts;
    Dictation dictation(services(
        counts, [] { return std::make_unique<SilentInput>(); }, false, &queue));
    dictation.toggle("en-US", [](const QString&) {});
    ASSERT_TRUE(dictation.listening());
    queue.advance(29.9);
    EXPECT_TRUE(dictation.listening());
    queue.advance(0.1);
    EXPECT_FALSE(dictation.listening());
    EXPECT_EQ(dictation.problem(), std::nullopt);

    // a second toggle while listening stops at once; stopping again changes nothing
    dictation.toggle("en-US", [](const QString&) {});
    ASSERT_TRUE(dictation.listening());
    dictation.toggle("en-US", [](const QString&) {});
    EXPECT_FALSE(dictation.listening());
    dictation.stop();
    EXPECT_EQ(dictation.problem(), std::nullopt);
}

TEST(DictationModule, TheRecognizerLoadsWithTheFirstOneMade)
{
    if (!SpeechRecognizer::supports("en-US"))
        GTEST_SKIP() << "no English speech model";
    EXPECT_FALSE(moduleMapped("sphinx"));
    const std::unique_ptr<SpeechRecognizer> recognizer = SpeechRecognizer::create("en-US");
    ASSERT_TRUE(recognizer);
    EXPECT_TRUE(moduleMapped("sphinx"));
    EXPECT_TRUE(recognizer->begin());
    const std::vector<int16_t> silence(SpeechRecognizer::sampleRate / 2, 0);
    EXPECT_FALSE(recognizer->feed(silence.data(), silence.size()).ended);
    EXPECT_EQ(recognizer->finish(), QString());
}

TEST(DictationModule, WithoutItNoLanguageIsOfferedAndTheMicrophoneStaysShut)
{
    if (!SpeechRecognizer::supports("en-US"))
        GTEST_SKIP() << "no English speech model";
    ModulesAbsent absent;
    EXPECT_EQ(SpeechRecognizer::create("en-US"), nullptr);
    Counts counts;
    Dictation dictation(services(counts, [] { return std::make_unique<SilentInput>(); }));
    dictation.toggle("en-US", [](const QString&) {});
    EXPECT_EQ(dictation.problem(), Dictation::kNoLanguage);
    EXPECT_FALSE(dictation.listening());
    EXPECT_EQ(counts.inputs, 0);
}

} // namespace

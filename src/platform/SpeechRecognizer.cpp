#include "platform/SpeechRecognizer.h"

#include "base/Log.h"

#include <QFileInfo>

#include <pocketsphinx.h>

namespace {

// Where the Debian package puts its models (pkg-config's modeldir).
QString modelDir()
{
    return QStringLiteral(OMBRY_SPHINX_MODELDIR);
}

struct Model
{
    QString hmm;
    QString lm;
    QString dict;
};

std::optional<Model> model(const QString& locale)
{
    // pocketsphinx-en-us is the only model Debian ships
    if (locale.compare(QLatin1String("en-US"), Qt::CaseInsensitive) != 0 &&
        locale.compare(QLatin1String("en_US"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString root = modelDir() + QStringLiteral("/en-us");
    Model m{root + QStringLiteral("/en-us"), root + QStringLiteral("/en-us.lm.bin"),
            root + QStringLiteral("/cmudict-en-us.dict")};
    if (!QFileInfo(m.hmm).isDir() || !QFileInfo::exists(m.lm) || !QFileInfo::exists(m.dict))
        return std::nullopt;
    return m;
}

class Sphinx final : public SpeechRecognizer
{
public:
    Sphinx(cmd_ln_t* config, ps_decoder_t* decoder)
        : m_config(config)
        , m_decoder(decoder)
    {}
    ~Sphinx() override
    {
        if (m_inUtterance)
            ps_end_utt(m_decoder);
        ps_free(m_decoder);
        cmd_ln_free_r(m_config);
    }

    bool begin() override
    {
        if (m_inUtterance)
            ps_end_utt(m_decoder);
        m_inUtterance = ps_start_utt(m_decoder) >= 0;
        m_heardSpeech = false;
        return m_inUtterance;
    }

    Heard feed(const int16_t* samples, std::size_t count) override
    {
        if (!m_inUtterance)
            return {};
        ps_process_raw(m_decoder, samples, count, FALSE, FALSE);
        const bool speaking = ps_get_in_speech(m_decoder);
        if (speaking)
            m_heardSpeech = true;
        // the end of an utterance is the silence after speech
        if (m_heardSpeech && !speaking)
            return {finish(), true};
        return {hypothesis(), false};
    }

    QString finish() override
    {
        if (m_inUtterance) {
            ps_end_utt(m_decoder);
            m_inUtterance = false;
        }
        return hypothesis();
    }

private:
    QString hypothesis() const
    {
        const char* hyp = ps_get_hyp(m_decoder, nullptr);
        return hyp ? QString::fromUtf8(hyp) : QString();
    }

    cmd_ln_t* m_config;
    ps_decoder_t* m_decoder;
    bool m_inUtterance = false;
    bool m_heardSpeech = false;
};

} // namespace

bool SpeechRecognizer::supports(const QString& locale)
{
    return model(locale).has_value();
}

std::unique_ptr<SpeechRecognizer> SpeechRecognizer::create(const QString& locale)
{
    const std::optional<Model> m = model(locale);
    if (!m)
        return nullptr;
    const QByteArray hmm = m->hmm.toLocal8Bit();
    const QByteArray lm = m->lm.toLocal8Bit();
    const QByteArray dict = m->dict.toLocal8Bit();
    // "-logfn /dev/null": the decoder's own chatter stays out of our output
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm",
                                   lm.constData(), "-dict", dict.constData(), "-logfn", "/dev/null",
                                   "-samprate", "16000", nullptr);
    if (!config) {
        Log::warn(QStringLiteral("[dictation] the speech model's settings were refused"));
        return nullptr;
    }
    ps_decoder_t* decoder = ps_init(config);
    if (!decoder) {
        cmd_ln_free_r(config);
        Log::warn(QStringLiteral("[dictation] the speech model did not load"));
        return nullptr;
    }
    return std::make_unique<Sphinx>(config, decoder);
}

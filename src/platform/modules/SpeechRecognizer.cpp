#include "platform/modules/SpeechRecognizer.h"

#include "base/Log.h"
#include "platform/modules/ModuleLoader.h"
#include "platform/modules/SpeechApi.h"

#include <QFile>
#include <QFileInfo>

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
    explicit Sphinx(std::unique_ptr<SpeechApi::Decoder> decoder)
        : m_decoder(std::move(decoder))
    {}
    ~Sphinx() override
    {
        if (m_inUtterance)
            m_decoder->endUtterance();
    }

    bool begin() override
    {
        if (m_inUtterance)
            m_decoder->endUtterance();
        m_inUtterance = m_decoder->startUtterance();
        m_heardSpeech = false;
        return m_inUtterance;
    }

    Heard feed(const int16_t* samples, std::size_t count) override
    {
        if (!m_inUtterance)
            return {};
        const bool speaking = m_decoder->process(samples, count);
        if (speaking)
            m_heardSpeech = true;
        // the end of an utterance is the silence after speech
        if (m_heardSpeech && !speaking)
            return {finish(), true};
        return {m_decoder->hypothesis(), false};
    }

    QString finish() override
    {
        if (m_inUtterance) {
            m_decoder->endUtterance();
            m_inUtterance = false;
        }
        return m_decoder->hypothesis();
    }

private:
    std::unique_ptr<SpeechApi::Decoder> m_decoder;
    bool m_inUtterance = false;
    bool m_heardSpeech = false;
};

} // namespace

bool SpeechRecognizer::supports(const QString& locale)
{
    return model(locale).has_value() && ModuleLoader::present("sphinx");
}

std::unique_ptr<SpeechRecognizer> SpeechRecognizer::create(const QString& locale)
{
    const std::optional<Model> m = model(locale);
    if (!m)
        return nullptr;
    const SpeechApi* sphinx = loadModule<SpeechApi>("sphinx");
    if (!sphinx)
        return nullptr;
    SpeechApi::Opened opened = sphinx->open(QFile::encodeName(m->hmm), QFile::encodeName(m->lm),
                                            QFile::encodeName(m->dict));
    switch (opened.failure) {
    case SpeechApi::Failure::none:
        break;
    case SpeechApi::Failure::settings:
        Log::warn(QStringLiteral("[dictation] the speech model's settings were refused"));
        return nullptr;
    case SpeechApi::Failure::model:
        Log::warn(QStringLiteral("[dictation] the speech model did not load"));
        return nullptr;
    }
    return std::make_unique<Sphinx>(std::move(opened.decoder));
}

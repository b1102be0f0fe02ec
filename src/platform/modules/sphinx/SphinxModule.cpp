#include "platform/modules/ModuleEntry.h"
#include "platform/modules/SpeechApi.h"

#include <pocketsphinx.h>

namespace {

class SphinxDecoder final : public SpeechApi::Decoder
{
public:
    SphinxDecoder(cmd_ln_t* config, ps_decoder_t* decoder)
        : m_config(config)
        , m_decoder(decoder)
    {}
    SphinxDecoder(const SphinxDecoder&) = delete;
    SphinxDecoder& operator=(const SphinxDecoder&) = delete;
    ~SphinxDecoder() override
    {
        ps_free(m_decoder);
        cmd_ln_free_r(m_config);
    }

    bool startUtterance() override { return ps_start_utt(m_decoder) >= 0; }
    void endUtterance() override { ps_end_utt(m_decoder); }
    bool process(const int16_t* samples, std::size_t count) override
    {
        ps_process_raw(m_decoder, samples, count, FALSE, FALSE);
        return ps_get_in_speech(m_decoder) != 0;
    }
    QString hypothesis() const override
    {
        const char* hyp = ps_get_hyp(m_decoder, nullptr);
        return hyp ? QString::fromUtf8(hyp) : QString();
    }

private:
    cmd_ln_t* m_config;
    ps_decoder_t* m_decoder;
};

struct Sphinx final : SpeechApi
{
    Opened open(const QByteArray& hmm, const QByteArray& lm, const QByteArray& dict) const override
    {
        // "-logfn /dev/null": the decoder's own chatter stays out of our output
        cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm",
                                       lm.constData(), "-dict", dict.constData(), "-logfn",
                                       "/dev/null", "-samprate", "16000", nullptr);
        if (!config)
            return {.failure = Failure::settings};
        ps_decoder_t* decoder = ps_init(config);
        if (!decoder) {
            cmd_ln_free_r(config);
            return {.failure = Failure::model};
        }
        return {.decoder = std::make_unique<SphinxDecoder>(config, decoder)};
    }
};

Sphinx sphinx;

} // namespace

OMBRY_MODULE_ENTRY(sphinx, SpeechApi, sphinx)

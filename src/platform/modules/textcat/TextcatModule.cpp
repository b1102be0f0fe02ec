#include "platform/modules/LanguageGuessApi.h"
#include "platform/modules/ModuleEntry.h"

#include <libexttextcat/textcat.h>

namespace {

class TextcatClassifier final : public LanguageGuessApi::Classifier
{
public:
    explicit TextcatClassifier(void* handle)
        : m_handle(handle)
        , m_candidates(textcat_GetClassifyFullOutput(handle))
    {}
    TextcatClassifier(const TextcatClassifier&) = delete;
    TextcatClassifier& operator=(const TextcatClassifier&) = delete;
    ~TextcatClassifier() override
    {
        textcat_ReleaseClassifyFullOutput(m_handle, m_candidates);
        textcat_Done(m_handle);
    }

    std::vector<QString> classify(const QByteArray& utf8) override
    {
        const int n =
            textcat_ClassifyFull(m_handle, utf8.constData(), size_t(utf8.size()), m_candidates);
        std::vector<QString> names;
        for (int i = 0; i < n; ++i)
            names.push_back(QString::fromUtf8(m_candidates[i].name));
        return names;
    }

private:
    void* m_handle;
    candidate_t* m_candidates; // the library's buffer for one answer
};

struct Textcat final : LanguageGuessApi
{
    std::unique_ptr<Classifier> open(const QByteArray& conf,
                                     const QByteArray& prefix) const override
    {
        void* handle = special_textcat_Init(conf.constData(), prefix.constData());
        if (!handle)
            return nullptr;
        return std::make_unique<TextcatClassifier>(handle);
    }
};

Textcat textcat;

} // namespace

OMBRY_MODULE_ENTRY(textcat, LanguageGuessApi, textcat)

#include "platform/audio/SoundClassifier.h"

SoundClassifier::Factory SoundClassifier::systemFactory()
{
    return {
        .create = [](double) { return std::unique_ptr<SoundClassifier>(); },
        .labels = [] { return QStringList(); },
    };
}

SoundClassifier::Factory& SoundClassifier::factory()
{
    static Factory f = systemFactory();
    return f;
}

std::unique_ptr<SoundClassifier> SoundClassifier::create(double overlap)
{
    const Factory& f = factory();
    return f.create ? f.create(overlap) : nullptr;
}

QStringList SoundClassifier::labels()
{
    const Factory& f = factory();
    return f.labels ? f.labels() : QStringList();
}

bool SoundClassifier::available()
{
    return create(0.5) != nullptr;
}

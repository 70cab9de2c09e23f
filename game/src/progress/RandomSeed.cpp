// RandomSeed: the clocks behind the game's random choices.
#include "progress/RandomSeed.h"

#include "platform/TPlatform.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

RandomSeed::Source RandomSeed::sSource;

uint32_t RandomSeed::Get() {
    return sSource ? sSource() : FromClocks();
}

TRandom RandomSeed::Fresh() {
    TRandom random;
    random.Seed(Get());
    return random;
}

uint32_t RandomSeed::FromClocks() {
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return 0;
    // A modal's clock starts when it is pushed, so on its own it reads much
    // the same few milliseconds at every opening of a screen; the platform
    // timer tells one opening from the next.
    uint32_t seed = platform->Timer();
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr)
        seed += top->GetClock().GetTime();
    return seed;
}

void RandomSeed::SetSource(Source source) {
    sSource = std::move(source);
}

RandomSeed::Scope::Scope(Source source) : mPrevious(sSource) {
    sSource = std::move(source);
}

RandomSeed::Scope::Scope(uint32_t seed) : Scope(Source([seed] { return seed; })) {}

RandomSeed::Scope::~Scope() {
    sSource = std::move(mPrevious);
}

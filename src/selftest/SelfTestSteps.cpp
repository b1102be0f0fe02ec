#include "Desk/calendar/DrainChecks.h"
#include "Desk/calendar/PhotoEventsSelfTest.h"
#include "Desk/notion/NotionStaleChecks.h"
#include "Desk/phone/PhoneSelfTest.h"
#include "Tovo/selftest/TovoActionsSelfTest.h"
#include "Tovo/selftest/TovoFeatureSelfTest.h"
#include "Tovo/selftest/TovoLensChecks.h"
#include "Tovo/selftest/TovoSelfTest.h"
#include "Tovo/selftest/TovoViewChecks.h"
#include "Tovo/talk/TalkSelfTest.h"
#include "deck/DeckSelfTest.h"
#include "privacy/RestBSelfTest.h"
#include "privacy/SensorChecks.h"
#include "selftest/AuraChecks.h"
#include "selftest/CalendarStep.h"
#include "selftest/ChoreographyChecks.h"
#include "selftest/DesignSelfTest.h"
#include "selftest/Dov2SelfTest.h"
#include "selftest/DropChecks.h"
#include "selftest/ExtrasSelfTest.h"
#include "selftest/FarMoveChecks.h"
#include "selftest/ForceChecks.h"
#include "selftest/GestureChecks.h"
#include "selftest/HeroGapChecks.h"
#include "selftest/HoverChecks.h"
#include "selftest/IdeasMoreSelfTest.h"
#include "selftest/IdeasSelfTest.h"
#include "selftest/IntentChecks.h"
#include "selftest/LensChecks.h"
#include "selftest/LightChecks.h"
#include "selftest/LivingChecks.h"
#include "selftest/MorphChecks.h"
#include "selftest/MotionChecks.h"
#include "selftest/MusicLookChecks.h"
#include "selftest/PaletteChecks.h"
#include "selftest/PlatformSelfTest.h"
#include "selftest/PorcelainSelfTest.h"
#include "selftest/RailChecks.h"
#include "selftest/RenameChecks.h"
#include "selftest/RestCSelfTest.h"
#include "selftest/Round2Checks.h"
#include "selftest/Round3Checks.h"
#include "selftest/SelfTestRun.h"
#include "selftest/StageStep.h"
#include "settingswindow/ModeSelfTest.h"
#include "settingswindow/PromisesSelfTest.h"
#include "shell/views/ContentLayer.h"
#include "shell/views/ExpandedView.h"
#include "update/UpdateSelfTest.h"

// The run order of the self-test. A row's function runs its groups in order.
namespace SelfTest {

const std::array<Step, stepCount>& steps()
{
    static const std::array<Step, stepCount> table{{
        {1, "motion", &motionChecks},
        {2, "choreography", &choreographyChecks},
        {3, "hover", &hoverChecks},
        {4, "palette", &paletteChecks},
        {5, "light", &lightChecks},
        {6, "drop", &dropChecks},
        {7, "arbiter", &arbiterChecks},
        {8, "rail", &railChecks},
        {9, "force", &forceChecks},
        {10, "intent", &intentChecks},
        {11, "approach", &approachChecks},
        {12, "skip", &skipChecks},
        {13, "pager", &pagerChecks},
        {14, "volume", &volumeChecks},
        {15, "turntable", &turntableChecks},
        {16, "hub", &hubChecks},
        {17, "living", &livingChecks},
        {18, "spectrum", &spectrumChecks},
        {19, "aura", &auraChecks},
        {20, "shader", &shaderChecks},
        {21, "gap",
         [] {
             morphChecks(); // checks 1 to 8 come first in the group
             heroGapChecks();
         }},
        {22, "round two", &round2Checks},
        {23, "round three", &round3Checks},
        {24, "rename", &renameChecks},
        {25, "Tovo connection", TovoSelfTest::connectionStep},
        {26, "Tovo features",
         [] {
             // pulse and ears come before live; fuse, lens and hot keys after it
             const SelfTest::Reporter check = SelfTest::reporter();
             TovoFeatureSelfTest::pulseChecks(check);
             TovoFeatureSelfTest::earsChecks(check);
             TovoFeatureSelfTest::featuresStep();
             TovoFeatureSelfTest::fuseChecks(check);
             TovoFeatureSelfTest::lensChecks(check);
             TovoFeatureSelfTest::hotkeyChecks(check);
         }},
        {27, "calendar", &calendarStep},
        {28, "extras", [] { ExtrasSelfTest::run(SelfTest::reporter()); }},
        {29, "stage", &stageStep},
        {30, "platform", PlatformSelfTest::runStep},
        {31, "Tovo actions", TovoActionsSelfTest::actionsStepWithTalk},
        {32, "deck",
         [] {
             DeckSelfTest::run(SelfTest::reporter(), {.panelPresent = &ContentLayer::panelPresent,
                                                      .openOrOpening = &ContentLayer::openOrOpening,
                                                      .pageRect = &ExpandedView::pageRect,
                                                      .cardRect = &ExpandedView::cardRect});
         }},
        {33, "update", [] { UpdateSelfTest::run(SelfTest::reporter()); }},
        {34, "ideas", [] { IdeasSelfTest::run(SelfTest::reporter()); }},
        {35, "more ideas", [] { IdeasMoreSelfTest::run(SelfTest::reporter()); }},
        {36, "design", [] { DesignSelfTest::run(SelfTest::reporter()); }},
        {37, "porcelain", PorcelainSelfTest::runStep},
        {38, "photo events", [] { PhotoEventsSelfTest::run(SelfTest::reporter()); }},
        {39, "dov 2", Dov2SelfTest::runStep},
        {40, "full screen", Dov2SelfTest::fullscreenStep},
        {41, "music look", &musicLookChecks},
        {42, "repos",
         [] {
             // the hourglass's wakes, then the sensor plan
             ReposSelfTest::drain(SelfTest::reporter());
             ReposSelfTest::sensors(SelfTest::reporter());
         }},
        {43, "phone", [] { PhoneSelfTest::run(SelfTest::reporter()); }},
        {44, "rest A",
         [] {
             RestASelfTest::farMoves(SelfTest::reporter());
             RestASelfTest::notion(SelfTest::reporter());
         }},
        {45, "rest B",
         [] {
             RestBSelfTest::veilMic(SelfTest::reporter());
             RestBSelfTest::veilTick(SelfTest::reporter());
             RestBSelfTest::reads(SelfTest::reporter());
         }},
        {46, "lens", &lensStepChecks},
        {47, "rest C", [] { RestCSelfTest::run(SelfTest::reporter()); }},
        {48, "promises", [] { PromisesSelfTest::run(SelfTest::reporter()); }},
        {49, "mode", [] { ModeSelfTest::run(SelfTest::reporter()); }},
    }};
    return table;
}

} // namespace SelfTest

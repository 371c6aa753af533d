// The editor's panels: saving, loading and new charts with their messages,
// the parameter fields (numbers in the player's culture), the track
// chooser and the debug text, driven through the scene's buttons.

#include "editor_rig.h"

#include "core/chart_file.h"
#include "core/chart_ops.h"
#include "core/content_paths.h"
#include "editor/editor_debug.h"
#include "editor/editor_key_sheet.h"
#include "editor/field_number.h"
#include "hud/number_format.h"
#include "platform/render/line_renderer.h"
#include "playback/chart_spawner.h"
#include "support/culture_scope.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <locale>

namespace ac::test {
namespace {

using namespace editor_layout;

// Appended in the tables below to the messages that carry it, with its leading line break and the
// doubled single quotes, so the texts match character for character.
const std::string kHint = "\n > Click ''Resume Editing'' to go back to editing.";

// Enters text as a player would: the click gives the field the focus, the queued characters arrive
// during the next frame, and Return ends the edit. The click must land on an input field, since
// the selected object and its InputField are used unchecked.
void Type(EditorRig& rig, UIRectArea field, const std::string& text) {
    rig.Click(field);
    InputField* focused = rig.h.engine().ui().selectedObject()->GetBehaviour<InputField>().get();
    // Emptied first, so the field ends up with the typed text alone, whatever number or name it
    // showed before.
    focused->SetText("");
    rig.h.input().QueueText(text);
    // The frame has to run before Return is pressed, or the edit could end with the text still
    // queued.
    rig.h.Step();
    rig.Hold(Key::Return);
}

// A name may hold folders: "mine/first" becomes Resources/mine/first.bytes under the rig's data
// folder.
std::filesystem::path Saved(EditorRig& rig, const std::string& name) {
    return rig.h.dataFolder() / "Resources" / (name + ".bytes");
}

// Reads the bytes straight from disk and decodes them, so a test sees what was written and not
// what the editor still has in memory. A file that cannot be opened gives nullopt.
std::optional<Chart> ReadSaved(EditorRig& rig, const std::string& name) {
    std::ifstream in(Saved(rig, name), std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadChartFile(bytes);
}

// The chart's tempo is put out of step with the editor's, 9 against 0.5 seconds per beat; the file
// must hold 0.5, so saving takes the grid from the editor and the notes from the chart.
TEST(EditorPanels, SaveWritesTheChartWithTheEditorsGridUnderTheTypedName) {
    EditorRig rig;
    rig.Hold(Key::Alpha1);
    rig.editor->CurrentChart->BPS = 9.0f;  // the editor's own values win
    Type(rig, kFileNameField, "mine/first");
    rig.Click(kSaveButton);
    EXPECT_EQ(rig.warning(), "File saved!");
    const std::optional<Chart> saved = ReadSaved(rig, "mine/first");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->BPS, 0.5f);  // seconds per beat, as the game reads it: 120 BPM
    EXPECT_EQ(saved->Subdivisions, 4.0f);
    EXPECT_EQ(saved->Notes.notes(), (std::vector<Note>{Note{0.0f, Direction::Left, NoteType::Normal, 0.0f}}));
}

// One button press and the message it leaves. An empty fileName types nothing, and removeChart
// takes the chart away before the click.
struct MessageCase {
    const char* what;
    std::string fileName;
    UIRectArea button;
    bool removeChart;
    // Compared as a prefix, because a failed save follows its fixed text with details such as the
    // name.
    std::string message;
};

class Messages : public ::testing::TestWithParam<MessageCase> {};

// Apart from New, every case must leave the chart as it was, so a refused save or a failed load
// costs no work. Autosaves also go to Resources, so the closing check holds only while the test
// stays under the 30 s after which the note would be autosaved.
TEST_P(Messages, EachActionReportsInTheWarningText) {
    const MessageCase& c = GetParam();
    EditorRig rig;
    rig.Hold(Key::Alpha2);
    if (!c.fileName.empty()) Type(rig, kFileNameField, c.fileName);
    if (c.removeChart) rig.editor->CurrentChart.reset();
    // Copied after the possible removal, so in the case without a chart the editor must still have
    // none after the click.
    const std::optional<Chart> before = rig.editor->CurrentChart;
    rig.Click(c.button);
    EXPECT_THAT(rig.warning(), ::testing::StartsWith(c.message));
    if (c.message != "New chart created!") {
        EXPECT_EQ(rig.editor->CurrentChart, before);
    }
    // Nothing reached the data folder.
    EXPECT_FALSE(std::filesystem::exists(rig.h.dataFolder() / "Resources"));
}

// The labels become test names as they stand, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Messages,
    ::testing::Values(MessageCase{"SaveWithoutName", "", kSaveButton, false, "ERROR: Please type a file name." + kHint},
                      MessageCase{"SaveWithoutChart", "x", kSaveButton, true,
                                  "ERROR: No chart in editor, please create or load a new chart."},
                      // A name that would leave Resources/ is refused, and says so.
                      MessageCase{"SaveOutsideResources", "../escape", kSaveButton, false, kSaveFailedMessage},
                      MessageCase{
                          "LoadMissing", "charts/none-such", kLoadButton, false,
                          "ERROR: File not found.\nPlease check the file name in the folder, it might've been named "
                          "differently on save."},
                      MessageCase{"New", "", kNewButton, false, "New chart created!"}),
    [](const auto& info) { return std::string(info.param.what); });

// The note makes the chart unsaved to begin with, so the cleared flag at the end comes from the
// key chord.
TEST(EditorPanels, ControlSSavesAsTheButtonDoes) {
    EditorRig rig;
    rig.Hold(Key::Alpha2);
    Type(rig, kFileNameField, "mine/keyed");
    rig.Chord(Key::LeftControl, Key::S);
    EXPECT_EQ(rig.warning(), "File saved!");
    EXPECT_TRUE(ReadSaved(rig, "mine/keyed"));
    EXPECT_FALSE(rig.editor->HasUnsavedChanges());
    EXPECT_EQ(rig.editor->Scroll, 0.0f);  // S with Control does not scroll
}

// The first save leaves "File saved!" on screen. If the failure wrote nothing, that text would
// remain and the player would believe the second file exists.
TEST(EditorPanels, AFailedSaveShowsItsErrorInsteadOfTheLastSuccess) {
    EditorRig rig;
    rig.Hold(Key::Alpha1);
    Type(rig, kFileNameField, "mine/ok");
    rig.Click(kSaveButton);
    ASSERT_EQ(rig.warning(), "File saved!");
    // A folder where the file should go: the write fails.
    std::filesystem::create_directories(Saved(rig, "mine/taken"));
    Type(rig, kFileNameField, "mine/taken");
    rig.Click(kSaveButton);
    EXPECT_THAT(rig.warning(), ::testing::StartsWith(kSaveFailedMessage));
    // The message must name the file as well, which the prefix check alone would not show.
    EXPECT_THAT(rig.warning(), ::testing::HasSubstr("mine/taken"));
}

TEST(EditorPanels, NewChartIsEmptyAndKeepsTheEditorsGrid) {
    EditorRig rig;
    rig.Hold(Key::Alpha3);
    rig.Click(kNewButton);
    // Compared with a default chart. The editor's grid is held in the editor's own fields, which a
    // new chart leaves alone.
    EXPECT_EQ(rig.editor->CurrentChart, Chart{});
    EXPECT_TRUE(rig.editor->ChartArrows.empty());
    EXPECT_EQ(rig.editor->BPS, 0.5f);
}

// The grid of the chart to load; bps is in seconds per beat, so 1.5 means 40 BPM.
struct LoadCase {
    const char* what;
    float bps, subdivisions;
    std::string message;
};

class Loads : public ::testing::TestWithParam<LoadCase> {};

// The rig starts at 0.5 seconds per beat and 4 subdivisions. A chart with the same pair reports a
// plain load; a difference in either value alone is enough for the warning.
TEST_P(Loads, LoadingShowsTheChartsGridInTheFieldsAndWarnsWhenItChanged) {
    const LoadCase& c = GetParam();
    EditorRig rig;
    Chart chart{c.bps, c.subdivisions, {Note{1.5f, Direction::Up, NoteType::Trail, 0.4f}}};
    SaveChart(chart, rig.h.dataFolder(), "charts/loaded");
    // Moved away from 1, so the reset after loading can be seen.
    rig.editor->Zoom = 0.6f;
    rig.CursorTo(3);
    Type(rig, kFileNameField, "charts/loaded");
    rig.Click(kLoadButton);
    EXPECT_EQ(rig.warning(), c.message);
    EXPECT_EQ(rig.editor->CurrentChart, chart);
    EXPECT_EQ(rig.editor->BPS, c.bps);
    EXPECT_EQ(rig.editor->Subdivisions, c.subdivisions);
    // The field shows the reciprocal of the stored value: 0.5 reads "120" and 1.5 reads "40".
    EXPECT_EQ(rig.field("BPStext").text(), FormatGeneral(60.0f / c.bps));  // beats per minute
    EXPECT_EQ(rig.field("SubdivisionsText").text(), FormatGeneral(c.subdivisions));
    EXPECT_EQ(rig.editor->Zoom, 1.0f);
    EXPECT_EQ(rig.editor->Scroll, 0.0f);
    // One entry for the one note; its trail of 0.4 adds none.
    ASSERT_EQ(rig.editor->ChartArrows.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Loads,
                         ::testing::Values(LoadCase{"SameGrid", 0.5f, 4.0f, "Loaded" + kHint},
                                           LoadCase{"OtherBeatRate", 1.5f, 4.0f, kGridChangedWarning},
                                           LoadCase{"OtherSubdivisions", 0.5f, 8.0f, kGridChangedWarning}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(EditorPanels, AGridChangeKeepsTheCursorsTimeOnTheNewGrid) {
    EditorRig rig;
    rig.CursorTo(3);  // 0.375 s on 16ths at 120 BPM
    // A chart at 60 BPM on 16ths: a step is 0.25 s, and 0.375 s lies
    // between two steps; the cursor takes the nearest.
    SaveChart(Chart{1.0f, 4.0f, {}}, rig.h.dataFolder(), "slow");
    Type(rig, kFileNameField, "slow");
    rig.Click(kLoadButton);
    EXPECT_EQ(rig.warning(), kGridChangedWarning);
    rig.h.Step();
    // 0.375 / 0.25 is 1.5, exactly halfway, and the tie goes up to step 2, at 0.5 s. The cursor
    // and both tracks must agree on the new time.
    EXPECT_EQ(rig.editor->step(), 2);
    EXPECT_FLOAT_EQ(rig.editor->GetSubdivision(), 0.5f);
    EXPECT_FLOAT_EQ(rig.voxTrack().time(), 0.5f);
    EXPECT_FLOAT_EQ(rig.instrumentalTrack().time(), 0.5f);
}

// Besides copying the four numbers, applying switches the editor back on and returns the zoom to
// 1. Both are set otherwise beforehand, so the change shows.
TEST(EditorPanels, ApplyingTheFieldsSetsTheEditorAndChartAndResetsTheView) {
    EditorRig rig;
    rig.editor->SetEnabled(false);
    rig.editor->Zoom = 0.7f;
    Type(rig, kBpsField, "90");
    Type(rig, kSubdivisionsField, "8");
    Type(rig, kTrailStepField, "0.25");
    Type(rig, kScrollSpeedField, "0.02");
    rig.Click(kApplyButton);
    // The tempo is typed in beats per minute and kept in seconds per beat.
    EXPECT_EQ(rig.editor->BPS, 60.0f / 90.0f);
    EXPECT_EQ(rig.editor->CurrentChart->BPS, 60.0f / 90.0f);
    EXPECT_EQ(rig.editor->Subdivisions, 8.0f);
    EXPECT_EQ(rig.editor->CurrentChart->Subdivisions, 8.0f);
    EXPECT_EQ(rig.editor->TrailCreationStep, 0.25f);
    EXPECT_EQ(rig.editor->ScrollStep, 0.02f);
    EXPECT_TRUE(rig.editor->enabled());
    EXPECT_EQ(rig.editor->Zoom, 1.0f);
}

// The parameter is the index of the field that gets a word instead of a number.
class NotANumber : public ::testing::TestWithParam<int> {};

// The fields are applied in the order of the array, and the first bad one ends the run without
// undoing those before it. With bad = 2, tempo and subdivisions become 3, while the trail step and
// scroll step keep their old values although the last field reads "3". The editor stays off and
// the zoom is not reset, since those steps come after the fields.
TEST_P(NotANumber, AFieldThatIsNotANumberEndsApplyingThere) {
    const int bad = GetParam();
    const std::array<UIRectArea, 4> fields{kBpsField, kSubdivisionsField, kTrailStepField, kScrollSpeedField};
    EditorRig rig;
    rig.editor->SetEnabled(false);
    rig.editor->Zoom = 0.7f;
    for (int i = 0; i < 4; ++i) Type(rig, fields[static_cast<std::size_t>(i)], i == bad ? "fast" : "3");
    rig.Click(kApplyButton);
    // The tempo is turned back into beats per minute to compare it with the typed 3: it is kept as
    // 60 / 3 = 20, and 60 / 20 is 3 again.
    const std::array<float, 4> applied{60.0f / rig.editor->BPS, rig.editor->Subdivisions, rig.editor->TrailCreationStep,
                                       rig.editor->ScrollStep};
    // Equality must hold for exactly the fields before the bad one, so this works only while no
    // starting value is itself 3.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(applied[static_cast<std::size_t>(i)] == 3.0f, i < bad) << "field " << i;
    EXPECT_FALSE(rig.editor->enabled());
    EXPECT_EQ(rig.editor->Zoom, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(EachField, NotANumber, ::testing::Values(0, 1, 2, 3));

TEST(EditorPanels, WithACommaCultureTheFieldsUseACommaAndAnUnchangedGridIsNoChange) {
    const std::optional<std::locale> german = TryLocale("de_DE.UTF-8");
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed (tools/test-prepare.sh builds it)";
    // Set before the rig is built, so the scene fills its fields under the German culture from the
    // start.
    CultureScope scope(*german);
    EditorRig rig;
    rig.editor->BPS = 0.625f;  // 96 BPM
    rig.editor->Subdivisions = 2.5f;
    rig.parameters->SetVariables();  // the change warning, once
    EXPECT_EQ(rig.field("BPStext").text(), "96");
    EXPECT_EQ(rig.field("SubdivisionsText").text(), "2,5");
    // Cleared so that a second warning, if one came, could not be mistaken for the first.
    rig.saveLoad->WarningText->text.clear();
    // Read with a point, "2,5" would not be 2.5: the fields are compared
    // as numbers of the culture they are written in.
    rig.parameters->SetVariables();
    EXPECT_EQ(rig.warning(), "");
    EXPECT_EQ(rig.editor->BPS, 0.625f);
    rig.h.Step();
    // Only the editor's tempo was set above, yet the chart's reads the same: the grid was carried
    // over to the chart. The debug text uses the culture's comma too.
    EXPECT_THAT(rig.h.Find<EditorDebug>()->DebugText->text, ::testing::HasSubstr("BPS: 0,625 | ChartBPS: 0,625\n"));
}

// An empty value means the text is refused as a whole, not read up to the first bad character.
struct ParseCase {
    const char* culture;
    const char* text;
    std::optional<float> value;
};

class ParseField : public ::testing::TestWithParam<ParseCase> {};

// The culture is passed in, so the global locale plays no part here.
TEST_P(ParseField, FieldsReadNumbersOfTheCulture) {
    const std::optional<std::locale> culture = TryLocale(GetParam().culture);
    if (!culture) GTEST_SKIP() << GetParam().culture << " is not installed";
    EXPECT_EQ(ParseFieldNumber(GetParam().text, *culture), GetParam().value);
}

// Surrounding blanks, a sign and an exponent are accepted. Refused are the other culture's decimal
// mark, a second point, trailing letters, an empty text, "inf", and 1e99, which is beyond the
// range of a float. The names use the index because the texts hold characters a test name cannot.
INSTANTIATE_TEST_SUITE_P(Cases, ParseField,
                         ::testing::Values(ParseCase{"C", "0.6", 0.6f}, ParseCase{"C", " 16 ", 16.0f},
                                           ParseCase{"C", "-2.5", -2.5f}, ParseCase{"C", "+1e2", 100.0f},
                                           ParseCase{"C", "0,6", std::nullopt}, ParseCase{"C", "", std::nullopt},
                                           ParseCase{"C", "1.2.3", std::nullopt}, ParseCase{"C", "inf", std::nullopt},
                                           ParseCase{"C", "1e99", std::nullopt}, ParseCase{"C", "4x", std::nullopt},
                                           ParseCase{"de_DE.UTF-8", "0,6", 0.6f},
                                           ParseCase{"de_DE.UTF-8", "0.6", std::nullopt}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(EditorPanels, TheTrackChooserListsTheClipsAndSwitchesTheWaveform) {
    EditorRig rig;  // the test clips first, then the twenty songs'
    Dropdown& vox = *FindObject("VoxDropDown")->GetBehaviour<Dropdown>();
    Dropdown& instrumental = *FindObject("IntrumentalDropDown")->GetBehaviour<Dropdown>();
    // One test clip and twenty songs. An assertion, since the indexing below needs the entries to
    // exist.
    ASSERT_EQ(vox.options.size(), 21u);
    EXPECT_EQ(vox.options[0], "TestVox");
    EXPECT_EQ(instrumental.options[0], "TestInst");

    // Step 4 is 0.5 s, so the tracks are away from 0 before the clip changes and their return can
    // be seen.
    rig.CursorTo(4);
    rig.Hold(Key::Space);
    rig.h.StepSeconds(0.3);
    // Vocal: a short tone of 0.5 s; both tracks go to 0, the waveform is rebuilt.
    rig.editor->VoxClips[1] = ToneClip("Short", 0.5f, 0.9f);
    // The option's index picks the clip from VoxClips at the moment of choice, so the entry just
    // replaced is the one that reaches the track.
    vox.SetValue(1);
    EXPECT_EQ(rig.voxTrack().clip->name(), "Short");
    EXPECT_EQ(rig.voxTrack().time(), 0.0f);
    EXPECT_EQ(rig.instrumentalTrack().time(), 0.0f);
    // The width follows the mean level, not the peak: a sine of height 0.9 averages 0.9 * 2 / pi,
    // about 0.57, once its sign is dropped.
    EXPECT_NEAR(rig.editor->Waveform->widthCurve.Evaluate(0.5f), 0.9f * 2.0f / 3.14159f, 0.05f);

    rig.voxTrack().SetTime(0.2f);
    instrumental.SetValue(2);
    EXPECT_EQ(rig.instrumentalTrack().clip, rig.editor->InstrumentalClips[2]);
}

// The head of the text has no line break at its end, so the first note follows "4 | 4" directly;
// each note then ends its own line. Without notes the text stops after the grid.
TEST(EditorPanels, DebugTextListsTheViewTheGridAndEveryNote) {
    EditorRig rig;
    EXPECT_EQ(EditorDebug::Compose(*rig.editor), "Zoom: 1 | 0\nScroll: 0\nBPS: 0.5 | ChartBPS: 0.5\nSubdivs: 4 | 4");
    rig.CursorTo(2);
    rig.Hold(Key::Alpha1);
    // The lane key stays down while L is pressed, which lengthens the note it placed: one press
    // gives the 0.0875 in the second note's line.
    rig.h.Press(Key::Alpha2);
    rig.h.Step();
    rig.Hold(Key::L);
    rig.h.Release(Key::Alpha2);
    rig.h.Step();
    EXPECT_EQ(rig.h.Find<EditorDebug>()->DebugText->text,
              "Zoom: 1 | 0\nScroll: 0\nBPS: 0.5 | ChartBPS: 0.5\nSubdivs: 4 | 4"
              "-Note: 0.25|0 Transform: True\n-Note: 0.25|0.0875 Transform: True\n");
    EXPECT_EQ(FindObject("Display")->GetBehaviour<Text>()->text, "Press Q to start chart");
}

// Loads the scene without the rig's test clips, so the tracks hold a real song and the chart keys
// have charts to open.
TEST(EditorScene, F1ShowsTheKeySheetAndF2ToF6OpenTheSongsCharts) {
    SceneHarness h(EditorRig::WithGameScenes());
    h.Load(std::string(kChartEditorSceneName));
    h.Step();
    Ref<ChartEditor> editor = h.Find<ChartEditor>();
    Ref<GameObject> sheet = h.Find<EditorKeySheet>()->Sheet;
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->activeSelf());
    h.Tap(Key::F1);
    h.Step();
    EXPECT_TRUE(sheet->activeSelf());
    EXPECT_THAT(FindObject("KeySheetEffects")->GetBehaviour<Text>()->text, ::testing::HasSubstr("undo / redo"));
    h.Tap(Key::F1);
    h.Step();
    EXPECT_FALSE(sheet->activeSelf());
    // The tracks hold song 0's clips: F4 opens its left chart, as shipped.
    EXPECT_THAT(FindObject("ChartList")->GetBehaviour<Text>()->text, ::testing::HasSubstr("F4  left"));
    h.Tap(Key::F4);
    h.Step();
    // Read apart from the editor, as the reference for what F4 should have opened.
    const std::optional<Chart> shipped = ChartSpawner::Load(content::LeftChartPath(0));
    ASSERT_TRUE(shipped);
    EXPECT_EQ(editor->CurrentChart, shipped);
    // The path also lands in the file name field, which is where a save takes its name from.
    EXPECT_EQ(FindObject("TextBox")->GetBehaviour<InputField>()->text(), content::LeftChartPath(0));
    EXPECT_FALSE(editor->HasUnsavedChanges());
    // Opening is one step of the history.
    EXPECT_TRUE(editor->Undo());
    EXPECT_EQ(editor->CurrentChart->Notes.Count(), 0);
}

// Both lists have one entry per song in song order, so one index means the same song in each. A
// song without a vocal repeats its instrumental in the vocal list, which keeps the two aligned.
TEST(EditorScene, OffersEverySongsClipsWithTheInstrumentalWhereThereIsNoVocal) {
    SceneHarness h(EditorRig::WithGameScenes());
    h.Load(std::string(kChartEditorSceneName));
    Ref<ChartEditor> editor = h.Find<ChartEditor>();
    ASSERT_EQ(editor->VoxClips.size(), 20u);
    ASSERT_EQ(editor->InstrumentalClips.size(), 20u);
    for (int song = 0; song < kSongCount; ++song) {
        const auto i = static_cast<std::size_t>(song);
        const std::string folder = content::SongFolder(song);
        EXPECT_EQ(editor->InstrumentalClips[i]->name(), folder + "-Inst");
        EXPECT_EQ(editor->VoxClips[i]->name(), folder + (content::HasVocalClip(song) ? "-Voices" : "-Inst"));
    }
    EXPECT_EQ(editor->VoxTrack->clip, editor->VoxClips[0]);
    h.Step();
    // With no test clips in front, option 1 is the second song.
    EXPECT_EQ(FindObject("VoxDropDown")->GetBehaviour<Dropdown>()->options[1], "chalkdust-Voices");
    // The waveform line has one point for each sample asked for.
    EXPECT_EQ(editor->Waveform->positionCount(), editor->WaveformSamples);
    EXPECT_TRUE(editor->enabled());
    EXPECT_FALSE(editor->VoxTrack->isPlaying());
    // A first empty chart, which applying the fields gave the editor's grid.
    EXPECT_EQ(editor->CurrentChart, (Chart{0.5f, 4.0f, {}}));
}

}  // namespace
}  // namespace ac::test

// The chart editor scene. Stage: a camera far away with a narrow view (see
// editor_stage), so that the timeline (two world units high at Zoom 1)
// fills the screen's height; the waveform, the lane columns right of it, the playback
// indicator and the note marker template. UI: the parameter panel, the save
// and load panel, the track chooser and the debug text on the left, the
// play area label under the lanes. The top-right corner stays free for the
// volume display.

#include "scenes/chart_editor_scene.h"

#include "scenes/volume_display.h"

#include "core/content_paths.h"
#include "core/lane_speed.h"
#include "editor/beat_grid.h"
#include "editor/beat_grid_view.h"
#include "editor/chart_editor.h"
#include "editor/editor_autosave.h"
#include "editor/editor_debug.h"
#include "editor/editor_key_sheet.h"
#include "editor/editor_parameters.h"
#include "editor/field_number.h"
#include "editor/music_selector.h"
#include "editor/onset_marks.h"
#include "editor/play_area_debug.h"
#include "editor/save_load_chart_button.h"
#include "editor/versus_view.h"
#include "menus/scene_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/gradient.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/resources.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ac {
namespace {

using namespace editor_layout;
using namespace editor_stage;

constexpr float kMarkerSize = 0.1f;
constexpr float kTrailWidth = 0.05f;

constexpr Color kPanelColor{0.10f, 0.09f, 0.16f, 0.92f};
constexpr Color kLabelColor{0.92f, 0.92f, 0.98f, 1.0f};
constexpr Color kFieldColor{0.96f, 0.96f, 1.0f, 1.0f};
constexpr Color kButtonColor{0.42f, 0.62f, 0.98f, 1.0f};
constexpr Color kWarningColor{1.0f, 0.82f, 0.35f, 1.0f};
constexpr std::array<Color, 4> kLaneColors{Color{0.80f, 0.35f, 0.95f, 1.0f}, Color{0.25f, 0.85f, 0.95f, 1.0f},
                                           Color{0.35f, 0.95f, 0.40f, 1.0f}, Color{0.98f, 0.35f, 0.40f, 1.0f}};

struct EditorStage {
    Ref<LineRenderer> waveform;
    Ref<GameObject> waveformEnd;
    Ref<GameObject> indicator;
    std::shared_ptr<Material> background;
    Ref<GameObject> markerTemplate;
    Ref<GameObject> gridLine;
    std::array<Ref<GameObject>, 4> lanes;  // Left, Down, Up, Right
};

GameObject& Sprite(Scene& scene, const std::string& name, Vec3 at, Vec2 size, Color color, int order,
                   std::string_view image = {}) {
    GameObject& object = scene.CreateObject(name);
    object.transform().SetLocalPosition(at);
    auto sprite = object.AddBehaviour<SpriteRenderer>();
    sprite->sprite = std::string(image);
    sprite->size = size;
    sprite->color = color;
    sprite->sortingOrder = order;
    return object;
}

EditorStage BuildStage(Scene& scene) {
    EditorStage stage;
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.transform().SetLocalPosition(kCameraAt);
    auto cam = camera.AddBehaviour<Camera>();
    cam->fieldOfView = kFieldOfView;
    cam->backgroundColor = Color{0.05f, 0.04f, 0.09f, 1.0f};

    // The background's texture is scaled and offset with the view whenever
    // the waveform is rebuilt.
    GameObject& background =
        Sprite(scene, "ChartBackground", {1.45f, 0.0f, 1.0f}, {1.4f, 2.1f}, Color{0.45f, 0.45f, 0.6f, 1.0f}, 0);
    stage.background = std::make_shared<Material>();
    stage.background->texture = "art/stage/bg0";
    background.GetBehaviour<SpriteRenderer>()->material = stage.background;

    const std::array<const char*, 4> laneNames{"LeftArrowPos", "DownArrorPos", "UpArrowPos", "RightArrowPos"};
    for (std::size_t i = 0; i < kLaneX.size(); ++i) {
        Color guide = kLaneColors[i];
        guide.a = 0.25f;
        stage.lanes[i] =
            Ref<GameObject>(&Sprite(scene, laneNames[i], {kLaneX[i], 0.0f, 0.5f}, {0.012f, 2.4f}, guide, 1));
    }

    GameObject& waveform = scene.CreateObject("Waveform");
    waveform.transform().SetLocalPosition({kWaveformX, 1.0f, 0.0f});
    stage.waveform = waveform.AddBehaviour<LineRenderer>();
    stage.waveform->sortingOrder = 2;
    stage.waveform->colorGradient =
        Gradient::TwoColors(Color{0.45f, 0.85f, 1.0f, 1.0f}, Color{0.75f, 0.55f, 1.0f, 1.0f});
    GameObject& waveformEnd = scene.CreateObject("WaveformEndPos");
    waveformEnd.transform().SetLocalPosition({kWaveformX, -1.0f, 0.0f});
    stage.waveformEnd = Ref<GameObject>(&waveformEnd);

    // The beat grid's line template, over the waveform and the lanes.
    GameObject& gridLine = Sprite(scene, "GridLineObj", {1.45f, 0.0f, -0.2f}, {1.4f, 0.003f}, Color::white(), 4);
    gridLine.SetActive(false);
    stage.gridLine = Ref<GameObject>(&gridLine);

    stage.indicator = Ref<GameObject>(
        &Sprite(scene, "PlaybackIndicator", {1.45f, 1.0f, -0.5f}, {1.4f, 0.008f}, Color{1.0f, 0.3f, 0.3f, 1.0f}, 5000));

    // The marker template stays hidden; the editor shows clones of it.
    GameObject& marker = Sprite(scene, "ChartArrowObj", {0.0f, 0.0f, -1.0f}, {kMarkerSize, kMarkerSize}, Color::white(),
                                100, "art/notes/arrow");
    auto trail = marker.AddBehaviour<LineRenderer>();
    trail->widthMultiplier = kTrailWidth;
    trail->sortingOrder = 99;
    trail->colorGradient = Gradient::TwoColors(Color{1.0f, 1.0f, 1.0f, 0.9f}, Color{1.0f, 1.0f, 1.0f, 0.4f});
    trail->SetEnabled(false);
    marker.SetActive(false);
    stage.markerTemplate = Ref<GameObject>(&marker);
    return stage;
}

// The vocal clip of each song; songs without one offer their instrumental,
// so every song has a waveform to chart against.
void LoadClips(ChartEditor& editor) {
    Resources& res = resources();
    for (int song = 0; song < kSongCount; ++song) {
        std::shared_ptr<AudioClip> instrumental = res.LoadClip(content::InstrumentalPath(song));
        std::shared_ptr<AudioClip> vocal =
            content::HasVocalClip(song) ? res.LoadClip(content::VoicesPath(song)) : nullptr;
        if (!vocal) vocal = instrumental;
        if (vocal) editor.VoxClips.push_back(vocal);
        if (instrumental) editor.InstrumentalClips.push_back(instrumental);
    }
}

// A short decaying tone: the editor's note tick and metronome clicks.
std::shared_ptr<AudioClip> ClickClip(const std::string& name, float frequency, float level) {
    constexpr int kRate = 44100;
    constexpr float kSeconds = 0.03f;
    std::vector<float> samples(static_cast<std::size_t>(kSeconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        samples[i] = level * std::exp(-t * 150.0f) * std::sin(2.0f * 3.14159265f * frequency * t);
    }
    return AudioClip::FromSamples(name, 1, kRate, std::move(samples));
}

Ref<ChartEditor> BuildEditor(Scene& scene, const EditorStage& stage) {
    GameObject& tracks = scene.CreateObject("Tracks");
    auto vox = scene.CreateObject("VoxTrack", &tracks).AddBehaviour<AudioSource>();
    auto instrumental = scene.CreateObject("InstrumentalTrack", &tracks).AddBehaviour<AudioSource>();
    auto clicks = scene.CreateObject("ClickTrack", &tracks).AddBehaviour<AudioSource>();

    GameObject& object = scene.CreateObject("ChartEditor");
    auto editor = object.AddBehaviour<ChartEditor>();
    editor->BPS = 0.5f;  // 120 beats per minute
    editor->Subdivisions = 4.0f;
    editor->CurrentChart = Chart{};
    editor->WaveformSamples = 256;
    editor->WaveformWidth = 1.2f;
    editor->WaveformSideOffset = kWaveformX;
    editor->TrailCreationStep = 1.0f;
    editor->ScrollStep = 0.01f;
    editor->InstrumentalTrack = instrumental;
    editor->VoxTrack = vox;
    editor->Waveform = stage.waveform;
    editor->WaveformEndPos = stage.waveformEnd;
    editor->PlaybackIndicator = stage.indicator;
    editor->ChartBackground = stage.background;
    editor->ChartArrowObj = stage.markerTemplate;
    editor->LeftArrowPos = stage.lanes[0];
    editor->DownArrorPos = stage.lanes[1];
    editor->UpArrowPos = stage.lanes[2];
    editor->RightArrowPos = stage.lanes[3];
    editor->TrailLenghtAdjustment = kNotesSpeed;  // holds drawn as long as they play
    LoadClips(*editor);
    editor->ClickTrack = clicks;
    editor->TickClip = ClickClip("EditorTick", 2200.0f, 0.5f);
    editor->BeatClip = ClickClip("EditorBeat", 1000.0f, 0.45f);
    editor->MeasureClip = ClickClip("EditorMeasure", 1500.0f, 0.7f);
    editor->TestPlayScene = std::string(scene_names::kSong);
    editor->OwnScene = std::string(kChartEditorSceneName);
    // Back from a test: the chart, grid, cursor, view and tracks as they were.
    editor->ResumeSession();
    auto grid = object.AddBehaviour<BeatGridView>();
    grid->Editor = editor;
    grid->LineTemplate = stage.gridLine;
    // The first waveform is of the clip the vocal track holds now: the first
    // of the list, as the chooser shows.
    if (!editor->VoxClips.empty()) vox->clip = editor->VoxClips[0];
    if (!editor->InstrumentalClips.empty()) instrumental->clip = editor->InstrumentalClips[0];
    return editor;
}

GameObject& UIObject(Scene& scene, const std::string& name, GameObject& parent, UIRectArea area) {
    GameObject& object = scene.CreateObject(name, &parent);
    object.transform().SetLocalPosition({area.x, area.y, 0.0f});
    auto rect = object.AddBehaviour<UIRect>();
    rect->size = {area.width, area.height};
    rect->pivot = {0.0f, 0.0f};
    return object;
}

Ref<Text> Label(Scene& scene, const std::string& name, GameObject& parent, UIRectArea area, const std::string& text,
                int size = 15, TextAnchor anchor = TextAnchor::MiddleLeft) {
    auto label = UIObject(scene, name, parent, area).AddBehaviour<Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = anchor;
    label->color = kLabelColor;
    label->raycastTarget = false;
    return label;
}

Ref<InputField> Field(Scene& scene, const std::string& name, GameObject& parent, UIRectArea area,
                      const std::string& text, InputContentType type = InputContentType::Standard) {
    GameObject& object = UIObject(scene, name, parent, area);
    object.AddBehaviour<Image>()->color = kFieldColor;
    auto field = object.AddBehaviour<InputField>();
    field->contentType = type;
    field->fontSize = 15;
    field->SetTextWithoutNotify(text);
    return field;
}

template <class Handler>
GameObject& AddButton(Scene& scene, const std::string& name, GameObject& parent, UIRectArea area,
                      const std::string& caption, Handler handler) {
    GameObject& object = UIObject(scene, name, parent, area);
    object.AddBehaviour<Image>()->color = kButtonColor;
    auto button = object.AddBehaviour<Button>();
    button->onClick.Subscribe(object, std::move(handler));
    auto text = Label(scene, "Text", object, {0, 0, area.width, area.height}, caption, 15, TextAnchor::MiddleCenter);
    text->color = Color{0.04f, 0.04f, 0.1f, 1.0f};
    return object;
}

Ref<Dropdown> AddDropdown(Scene& scene, const std::string& name, GameObject& parent, UIRectArea area) {
    GameObject& object = UIObject(scene, name, parent, area);
    object.AddBehaviour<Image>()->color = kFieldColor;
    auto dropdown = object.AddBehaviour<Dropdown>();
    dropdown->fontSize = 14;
    dropdown->itemHeight = 22.0f;
    return dropdown;
}

UIRectArea LabelLeftOf(UIRectArea field) { return {20.0f, field.y, 165.0f, field.height}; }
UIRectArea Above(UIRectArea area, float height = 22.0f) {
    return {area.x, area.y + area.height + 2.0f, area.width, height};
}

// The versus view: the other side's lanes where the debug text stands, and
// the bar's swing right of the player's lanes, both hidden until V.
void BuildVersusView(Scene& scene, const Ref<ChartEditor>& editor, const Ref<SaveLoadChartButton>& saveLoad,
                     const EditorStage& stage, std::vector<Ref<GameObject>> hide) {
    GameObject& object = scene.CreateObject("VersusView");
    auto view = object.AddBehaviour<VersusView>();
    view->Editor = editor;
    view->SaveLoad = saveLoad;
    view->MarkerTemplate = stage.markerTemplate;
    view->OpponentLaneX = kOpponentLaneX;
    view->CurveX = kCurveX;
    view->CurveHalfWidth = 0.3f;
    view->HideWhileShown = std::move(hide);
    for (std::size_t i = 0; i < kOpponentLaneX.size(); ++i) {
        Color guide = kLaneColors[i];
        guide.a = 0.18f;
        GameObject& lane = Sprite(scene, "OpponentLane", {kOpponentLaneX[i], 0.0f, 0.5f}, {0.012f, 2.4f}, guide, 1);
        lane.SetActive(false);
        view->ShowWhileShown.push_back(Ref<GameObject>(&lane));
    }
    GameObject& even =
        Sprite(scene, "EvenBar", {kCurveX, 0.0f, 0.5f}, {0.006f, 2.6f}, Color{1.0f, 1.0f, 1.0f, 0.3f}, 1);
    even.SetActive(false);
    view->ShowWhileShown.push_back(Ref<GameObject>(&even));
    GameObject& curve = scene.CreateObject("BarSwing");
    auto line = curve.AddBehaviour<LineRenderer>();
    line->widthMultiplier = 0.012f;
    line->sortingOrder = 6;
    line->colorGradient = Gradient::TwoColors(Color{1.0f, 0.55f, 0.3f, 1.0f}, Color{0.4f, 0.8f, 1.0f, 1.0f});
    curve.SetActive(false);
    view->Curve = line;
    view->ShowWhileShown.push_back(Ref<GameObject>(&curve));
}

void BuildPanels(Scene& scene, const Ref<ChartEditor>& editor, const EditorStage& stage) {
    GameObject& canvas = scene.CreateObject("EditorCanvas");
    canvas.AddBehaviour<Canvas>();
    GameObject& panel = UIObject(scene, "Panels", canvas, {10.0f, 10.0f, 340.0f, 700.0f});
    auto backdrop = panel.AddBehaviour<Image>();
    backdrop->color = kPanelColor;
    backdrop->raycastTarget = false;

    // --- parameters ---
    Label(scene, "ParametersTitle", panel, {20.0f, 668.0f, 320.0f, 30.0f}, "Chart parameters", 18);
    Label(scene, "BPSLabel", panel, LabelLeftOf(kBpsField), "Tempo (BPM)");
    Label(scene, "SubdivisionsLabel", panel, LabelLeftOf(kSubdivisionsField), "Steps per beat (Tab)");
    Label(scene, "TrailStepLabel", panel, LabelLeftOf(kTrailStepField), "Hold steps (O / L)");
    Label(scene, "ScrollSpeedLabel", panel, LabelLeftOf(kScrollSpeedField), "Scroll speed (Z / S)");
    // The scene's fields start with the editor's own values, so that the
    // first SetVariables finds nothing changed.
    auto bps = Field(scene, "BPStext", panel, kBpsField, FieldText(BpmFromSecondsPerBeat(editor->BPS)));
    auto subdivisions = Field(scene, "SubdivisionsText", panel, kSubdivisionsField, FieldText(editor->Subdivisions));
    auto trailStep = Field(scene, "TrailStepText", panel, kTrailStepField, FieldText(editor->TrailCreationStep));
    auto scrollSpeed = Field(scene, "ScrollSpeed", panel, kScrollSpeedField, FieldText(editor->ScrollStep));

    GameObject& behaviours = scene.CreateObject("EditorPanels");
    auto parameters = behaviours.AddBehaviour<EditorParameters>();
    auto saveLoad = behaviours.AddBehaviour<SaveLoadChartButton>();
    auto selector = behaviours.AddBehaviour<MusicSelector>();

    // Applying the fields is also how the author gets back to editing.
    AddButton(scene, "SetParameters", panel, kApplyButton, "Resume Editing", [parameters] {
        if (parameters) parameters->SetParameters();
    });

    // --- save and load ---
    Label(scene, "FileNameLabel", panel, Above(kFileNameField), "Chart name (in Resources/)");
    auto fileName = Field(scene, "TextBox", panel, kFileNameField, "");
    fileName->placeholder = "charts/warmup-right";
    AddButton(scene, "Save", panel, kSaveButton, "Save", [saveLoad] {
        if (saveLoad) saveLoad->Save();
    });
    AddButton(scene, "Load", panel, kLoadButton, "Load", [saveLoad] {
        if (saveLoad) saveLoad->Load();
    });
    AddButton(scene, "CreateNewChart", panel, kNewButton, "New chart", [saveLoad] {
        if (saveLoad) saveLoad->CreateNewChart();
    });
    auto warning = Label(scene, "WarningText", panel, kWarningText, "", 14, TextAnchor::UpperLeft);
    warning->color = kWarningColor;
    auto autosave = behaviours.AddBehaviour<EditorAutosave>();
    autosave->RestoreButton =
        Ref<GameObject>(&AddButton(scene, "RestoreAutosave", panel, kRestoreButton, "Restore autosave", [autosave] {
            if (autosave) autosave->RestoreAutosave();
        }));
    autosave->Editor = editor;
    autosave->SaveLoad = saveLoad;
    autosave->LeaveScene = std::string(scene_names::kHome);
    autosave->RestoreButton->SetActive(false);
    saveLoad->Autosave = autosave;

    // --- tracks ---
    Label(scene, "VoxLabel", panel, Above(kVoxDropdown), "Vocal track (waveform, clock)");
    Label(scene, "InstrumentalLabel", panel, Above(kInstrumentalDropdown), "Instrumental track");
    auto vox = AddDropdown(scene, "VoxDropDown", panel, kVoxDropdown);
    auto instrumental = AddDropdown(scene, "IntrumentalDropDown", panel, kInstrumentalDropdown);
    vox->onValueChanged.Subscribe(*selector, [selector](int) { selector->ChangeVoxClip(); });
    instrumental->onValueChanged.Subscribe(*selector, [selector](int) { selector->ChangeInstrumentalClip(); });

    // --- debug text and play area label ---
    auto debugText = Label(scene, "DebugText", canvas, kDebugText, "", 12, TextAnchor::UpperLeft);
    auto playArea = Label(scene, "Display", canvas, kPlayAreaText, "", 14, TextAnchor::MiddleCenter);
    editor->Readout = Label(scene, "Readout", canvas, kReadoutText, "", 14, TextAnchor::MiddleCenter);

    parameters->Editor = editor;
    parameters->SaveLoadMenu = saveLoad;
    parameters->EditorWaveform = Ref<GameObject>(&stage.waveform->gameObject());
    parameters->BPStext = bps;
    parameters->SubdivisionsText = subdivisions;
    parameters->TrailStepText = trailStep;
    parameters->ScrollSpeed = scrollSpeed;
    saveLoad->TextBox = fileName;
    saveLoad->Editor = editor;
    saveLoad->Parameters = parameters;
    saveLoad->WarningText = warning;
    selector->Editor = editor;
    selector->VoxDropDown = vox;
    selector->IntrumentalDropDown = instrumental;
    auto debug = behaviours.AddBehaviour<EditorDebug>();
    debug->Editor = editor;
    debug->DebugText = debugText;
    behaviours.AddBehaviour<PlayAreaDebug>()->Display = playArea;

    // --- the song's charts, and the key sheet over everything ---
    auto chartList = Label(scene, "ChartList", canvas, kChartListText, "", 13, TextAnchor::UpperLeft);
    GameObject& sheetCanvas = scene.CreateObject("KeySheetCanvas");
    sheetCanvas.AddBehaviour<Canvas>()->sortingOrder = 10;
    GameObject& sheet = UIObject(scene, "KeySheet", sheetCanvas, kKeySheet);
    sheet.AddBehaviour<Image>()->color = Color{0.06f, 0.05f, 0.12f, 0.96f};
    Label(scene, "KeySheetTitle", sheet, {24.0f, kKeySheet.height - 44.0f, kKeySheet.width - 48.0f, 30.0f},
          "Keys of the chart editor", 18);
    const float rows = kKeySheet.height - 64.0f;
    Label(scene, "KeySheetKeys", sheet, {24.0f, 12.0f, 210.0f, rows}, KeySheetColumn(true), 15, TextAnchor::UpperLeft);
    Label(scene, "KeySheetEffects", sheet, {240.0f, 12.0f, kKeySheet.width - 264.0f, rows}, KeySheetColumn(false), 15,
          TextAnchor::UpperLeft);
    sheet.SetActive(false);
    auto keySheet = behaviours.AddBehaviour<EditorKeySheet>();
    keySheet->Editor = editor;
    keySheet->SaveLoad = saveLoad;
    keySheet->Sheet = Ref<GameObject>(&sheet);
    autosave->KeySheet = keySheet->Sheet;
    keySheet->ChartList = chartList;

    // Suggestions: marks just right of the waveform's middle.
    GameObject& mark =
        Sprite(scene, "OnsetMarkObj", {kWaveformX + 0.12f, 0.0f, -0.3f}, {0.16f, 0.006f}, Color::white(), 3);
    mark.SetActive(false);
    auto onsets = behaviours.AddBehaviour<OnsetMarks>();
    onsets->Editor = editor;
    onsets->SaveLoad = saveLoad;
    onsets->MarkTemplate = Ref<GameObject>(&mark);

    BuildVersusView(scene, editor, saveLoad, stage,
                    {Ref<GameObject>(&debugText->gameObject()), Ref<GameObject>(&chartList->gameObject())});
}

}  // namespace

void BuildChartEditorScene(Scene& scene) {
    const EditorStage stage = BuildStage(scene);
    const Ref<ChartEditor> editor = BuildEditor(scene, stage);
    BuildPanels(scene, editor, stage);
    AddVolumeControl(scene);
}

}  // namespace ac

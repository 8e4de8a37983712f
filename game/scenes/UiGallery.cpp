/*
 * Builds a scrolling column of titled panels, each showing one kind of widget, and registers that
 * builder under the gallery's scene name. BuildUiGallery sets up the event system, the canvas, the
 * fixed header and the masked viewport first, then calls the section functions in the order their
 * panels stand from top to bottom. Each of them gets an empty body from Section, fills it with
 * UiKit builders and places the widgets with TopLeft. Body heights are given by hand, so a section
 * whose content grows needs a larger number. Listeners keep their state in captured values, not in
 * globals.
 */
#include "game/scenes/UiGallery.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/scenes/UiKit.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;
using namespace scenes::kit;

namespace {

// Sizes of the gallery, in reference pixels.
struct GalleryLayout {
    // Top inset of the viewport. The title takes 80 to 180 and the subtitle 180 to 230 from the
    // top, so 250 leaves a gap of 20.
    float headerHeight = 250;
    float margin = 48;
    float sectionSpacing = 32;
    float sectionPadding = 36;
    float headingHeight = 64;
    Vec2 buttonSize{360, 110};
    Vec2 toggleSize{260, 72};
    Vec2 sliderSize{560, 48};
    // The width fits a section body at the 1080 reference width: 1080 - 2 * 48 margin - 2 * 36
    // padding = 912.
    Vec2 fieldSize{900, 110};
};

constexpr GalleryLayout kLayout;

// A titled panel in the scrolling column; returns the area below its heading.
GameObject* Section(GameObject* column, const std::string& title, float bodyHeight) {
    const Theme& theme = GameTheme();
    // The zero size is only a start value; the column's layout group sizes the panel from the
    // LayoutElement below.
    Image* panel = MakePanel(column, title, {0, 0}, theme.panel);
    GameObject* go = &panel->GetGameObject();
    auto* element = go->AddComponent<LayoutElement>();
    // The preferred height is what the column reads. A body of 230 gives 64 + 230 + 2 * 36 = 366.
    // The width of -1 states no preference, as the column stretches its sections.
    element->SetPreferredSize(-1, kLayout.headingHeight + bodyHeight + 2 * kLayout.sectionPadding);
    Text* heading = MakeText(go, "Heading", title, theme.headingSize, theme.accent, TextAnchor::MiddleLeft);
    RectTransform* h = Rect(&heading->GetGameObject());
    h->SetAnchors({0, 1}, {1, 1});
    h->SetPivot({0.5f, 1});
    // The anchors span the panel's width, so x is a difference from that width: -72 leaves 36 free
    // on each side.
    h->SetSizeDelta({-2 * kLayout.sectionPadding, kLayout.headingHeight});
    h->SetAnchoredPosition({0, -kLayout.sectionPadding});
    GameObject* body =
        MakeRect(go, "Body", {0, bodyHeight}, {0, -(kLayout.sectionPadding + kLayout.headingHeight)}, {0, 1},
                 {1, 1}, {0.5f, 1});
    // MakeRect was given a width of 0, which would span the whole panel; this narrows the body to
    // the same padding as the heading.
    Rect(body)->SetSizeDelta({-2 * kLayout.sectionPadding, bodyHeight});
    return body;
}

// Places a child of a section body by its top-left corner.
void TopLeft(GameObject* go, Vec2 offset) {
    RectTransform* r = Rect(go);
    r->SetAnchors({0, 1}, {0, 1});
    r->SetPivot({0, 1});
    // Offsets count downwards from the top, while the UI's y axis points up, hence the sign
    // change.
    r->SetAnchoredPosition({offset.x, -offset.y});
}

void TextSection(GameObject* column) {
    const Theme& theme = GameTheme();
    GameObject* body = Section(column, "文字 Text", 230);
    Text* rich =
        MakeText(body, "Rich", "<b>粗體</b>、<i>斜體</i>、<color=#5AC8FA>彩色</color>與<size=48>大字</size>",
                 theme.bodySize, theme.text);
    rich->SetSupportRichText(true);
    rich->SetVerticalOverflow(VerticalOverflow::Overflow);
    Rect(&rich->GetGameObject())->SetSizeDelta({900, 72});
    TopLeft(&rich->GetGameObject(), {0, 0});
    // Lies at 80 and is 150 high, so it ends exactly at the body height of 230; longer text needs
    // both numbers raised.
    Text* paragraph =
        MakeText(body, "Paragraph",
                 "節奏遊戲的每一個音符都落在拍子上。跟著音樂點擊、長按與滑動，挑戰更高的分數與更完美的連擊！",
                 theme.smallSize, theme.textDim, TextAnchor::UpperLeft);
    paragraph->SetLineSpacing(1.2f);
    Rect(&paragraph->GetGameObject())->SetSizeDelta({900, 150});
    TopLeft(&paragraph->GetGameObject(), {0, 80});
}

void ButtonSection(GameObject* column) {
    const Theme& theme = GameTheme();
    GameObject* body = Section(column, "按鈕 Button", 190);
    Button* start = MakeButton(body, "Start", "開始遊戲", kLayout.buttonSize, theme.accentDeep);
    TopLeft(&start->GetGameObject(), {0, 0});
    Button* settings = MakeButton(body, "Settings", "設定", kLayout.buttonSize, theme.control);
    TopLeft(&settings->GetGameObject(), {kLayout.buttonSize.x + 40, 0});
    Text* count = MakeText(body, "Count", "已點擊 0 次", theme.smallSize, theme.textDim);
    Rect(&count->GetGameObject())->SetSizeDelta({600, 50});
    TopLeft(&count->GetGameObject(), {0, kLayout.buttonSize.y + 24});
    // Both buttons get a copy of the listener, and the copies share this counter: one click on
    // each shows 2. A plain int captured by value would count separately for each button.
    auto clicks = std::make_shared<int>(0);
    engine::Ref<Text> label(count);
    auto onClick = [clicks, label] {
        ++*clicks;
        // The label is held by a Ref and tested first, since the listener can outlive the text
        // object.
        if (label)
            label->SetText("已點擊 " + std::to_string(*clicks) + " 次");
    };
    start->onClick.AddListener(onClick);
    settings->onClick.AddListener(onClick);
}

void ToggleSection(GameObject* column) {
    GameObject* body = Section(column, "切換 Toggle", 90);
    // One group joins the three toggles, so that choosing a level clears the one chosen before.
    auto* group = body->AddComponent<ToggleGroup>();
    const char* levels[] = {"簡單", "普通", "困難"};
    for (int i = 0; i < 3; ++i) {
        Toggle* t = MakeToggle(body, levels[i], levels[i], kLayout.toggleSize, group);
        // Toggles start at 0, 290 and 580: a width of 260 and a gap of 30.
        TopLeft(&t->GetGameObject(), {i * (kLayout.toggleSize.x + 30), 8});
        t->SetIsOnWithoutNotify(i == 1);
    }
}

void SliderSection(GameObject* column) {
    const Theme& theme = GameTheme();
    GameObject* body = Section(column, "滑桿 Slider", 90);
    Text* name = MakeText(body, "Name", "音符速度", theme.bodySize, theme.text);
    Rect(&name->GetGameObject())->SetSizeDelta({180, 60});
    TopLeft(&name->GetGameObject(), {0, 14});
    // The slider holds ten times the speed shown. Whole numbers from 10 to 100 thus give 1.0 to
    // 10.0 in steps of 0.1, and 35 stands for 3.5.
    Slider* slider = MakeSlider(body, "Speed", kLayout.sliderSize, 10, 100, 35);
    slider->SetWholeNumbers(true);
    TopLeft(&slider->GetGameObject(), {190, 20});
    // The first text is written by hand, because the start value is set without notification and
    // before the listener exists. It must change together with the 35 above.
    Text* value = MakeText(body, "Value", "3.5", theme.bodySize, theme.accent, TextAnchor::MiddleRight);
    Rect(&value->GetGameObject())->SetSizeDelta({130, 60});
    TopLeft(&value->GetGameObject(), {780, 14});
    engine::Ref<Text> shown(value);
    slider->onValueChanged.AddListener([shown](float v) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", v / 10);
        if (shown)
            shown->SetText(text);
    });
}

void InputSection(GameObject* column) {
    GameObject* body = Section(column, "輸入框 InputField", 110);
    InputField* field = MakeInputField(body, "Email", "請輸入電子郵件", kLayout.fieldSize);
    // Validation works on characters as they are typed; it does not prove that the finished text
    // is a complete address.
    field->SetCharacterValidation(CharacterValidation::EmailAddress);
    field->SetCharacterLimit(64);
    TopLeft(&field->GetGameObject(), {0, 0});
}

void ImageSection(GameObject* column) {
    const Theme& theme = GameTheme();
    GameObject* body = Section(column, "圖片 Image", 220);
    // The same two shapes appear in each image type: simple, sliced, filled around a circle and
    // filled along a line. The pieces start at 0, 240, 580 and 820, with gaps of 40.
    Image* disc = MakeImage(body, "Simple", Disc(), theme.warm, {200, 200});
    TopLeft(&disc->GetGameObject(), {0, 10});
    Image* sliced = MakePanel(body, "Sliced", {300, 200}, theme.accentDeep);
    TopLeft(&sliced->GetGameObject(), {240, 10});
    Image* ring = MakeImage(body, "Radial", Disc(), theme.accent, {200, 200});
    ring->SetType(ImageType::Filled);
    ring->SetFillMethod(FillMethod::Radial360);
    ring->SetFillAmount(0.75f);
    TopLeft(&ring->GetGameObject(), {580, 10});
    Image* bar = MakeImage(body, "Bar", RoundedBox(), theme.text, {160, 40});
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.6f);
    // At 90 the bar of height 40 has its middle at 110, level with the 200-high shapes that start
    // at 10.
    TopLeft(&bar->GetGameObject(), {820, 90});
}

void MaskSection(GameObject* column) {
    const Theme& theme = GameTheme();
    GameObject* body = Section(column, "遮罩 Mask", 220);
    GameObject* window = MakeRect(body, "Window", {900, 220});
    TopLeft(window, {0, 0});
    auto* mask = window->AddComponent<RectMask2D>();
    mask->SetSoftness({24, 24});
    // Large enough to cover the 900 x 220 window even when tilted by 12 degrees, so all four soft
    // edges have something to clip. The tightest corner lies about 201 from the image's long axis,
    // within its half height of 210.
    Image* wide = MakeImage(window, "Wide", VerticalGradient(theme.warm, theme.accentDeep), Color::White(),
                            {1400, 420});
    Rect(&wide->GetGameObject())->SetLocalEulerAngles({0, 0, 12});
    Text* caption = MakeText(window, "Caption", "超出範圍的部分被柔和地裁切", theme.bodySize, theme.text,
                             TextAnchor::MiddleCenter);
    Fill(Rect(&caption->GetGameObject()));
}

void GridSection(GameObject* column) {
    const Theme& theme = GameTheme();
    // Eight tiles in four columns make two rows: 2 * 130 + 30 = 290, the body height. The width is
    // 4 * 200 + 3 * 30 = 890.
    GameObject* body = Section(column, "格狀排列 Grid", 290);
    auto* grid = body->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({200, 130});
    grid->SetSpacing({30, 30});
    grid->SetConstraint(GridConstraint::FixedColumnCount, 4);
    const char* names[] = {"曲目一", "曲目二", "曲目三", "曲目四", "曲目五", "曲目六", "曲目七", "曲目八"};
    for (int i = 0; i < 8; ++i) {
        // With an even number of columns the alternation by index gives each column one colour,
        // not a chequered pattern.
        Image* tile = MakePanel(body, names[i], {200, 130}, i % 2 ? theme.control : theme.panelEdge);
        Text* label = MakeText(&tile->GetGameObject(), "Label", names[i], theme.smallSize, theme.text,
                               TextAnchor::MiddleCenter);
        Fill(Rect(&label->GetGameObject()));
    }
}

void BuildUiGallery(engine::Scene&) {
    const Theme& theme = GameTheme();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = MakeCanvas("Canvas");
    Image* background = MakeImage(
        canvas, "Background", VerticalGradient(theme.backgroundTop, theme.backgroundBottom), Color::White());
    Fill(Rect(&background->GetGameObject()));
    // The background covers the whole canvas and must not take touches itself.
    background->SetRaycastTarget(false);

    Text* title = MakeText(canvas, "Title", "介面元件一覽", theme.titleSize, theme.text);
    RectTransform* t = Rect(&title->GetGameObject());
    t->SetAnchors({0, 1}, {1, 1});
    t->SetPivot({0.5f, 1});
    t->SetSizeDelta({-2 * kLayout.margin, 100});
    t->SetAnchoredPosition({0, -80});
    Text* subtitle =
        MakeText(canvas, "Subtitle", "開發用場景：每一種介面元件", theme.smallSize, theme.textDim);
    RectTransform* s = Rect(&subtitle->GetGameObject());
    s->SetAnchors({0, 1}, {1, 1});
    s->SetPivot({0.5f, 1});
    s->SetSizeDelta({-2 * kLayout.margin, 50});
    s->SetAnchoredPosition({0, -180});

    GameObject* viewport = MakeRect(canvas, "Viewport", {});
    // Insets run left, bottom, right, top; the last keeps the scrolling area below the header.
    Fill(Rect(viewport), {kLayout.margin, kLayout.margin, kLayout.margin, kLayout.headerHeight});
    viewport->AddComponent<RectMask2D>()->SetSoftness({0, 32});
    viewport->AddComponent<Image>()->SetColor(Color::Clear());  // catches drags between sections
    // Anchored and pivoted at the top edge, so the column grows downwards when its height changes
    // and its first section stays in place.
    GameObject* column = MakeRect(viewport, "Column", {0, 0}, {}, {0, 1}, {1, 1}, {0.5f, 1});
    auto* layout = column->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(kLayout.sectionSpacing);
    // The group controls both sizes but expands only the width: sections fill the column across
    // and keep their preferred heights.
    layout->SetChildControlSize(true, true);
    layout->SetChildForceExpand(true, false);
    // Gives the column the height of its content, without which there would be nothing to scroll.
    // The eight sections need 2528 and their seven gaps 224, so 2752 in all, against a viewport of
    // 1622 on a canvas 1920 high.
    column->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    auto* scroll = viewport->AddComponent<ScrollRect>();
    scroll->SetContent(Rect(column));
    scroll->SetViewport(Rect(viewport));
    scroll->SetHorizontal(false);

    TextSection(column);
    ButtonSection(column);
    ToggleSection(column);
    SliderSection(column);
    InputSection(column);
    ImageSection(column);
    MaskSection(column);
    GridSection(column);
}

}  // namespace

void RegisterUiGallery() {
    engine::SceneRegistry::Register(kUiGalleryScene, BuildUiGallery);
}

}  // namespace scenes

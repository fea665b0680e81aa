/*
 * A modal editor for the shared gradient kept in modGRADIENT: its stops, style, radial centre,
 * path and changed flag are edited in place rather than through a copy. A snapshot taken at
 * construction, after a load and after a save that leaves the gradient unchanged lets Cancel put
 * that state back. The stop strip maps positions 0 to 100 to marker pixels and back; presses
 * select, add or recolour stops, drags move them, and a release outside 0 to 100 removes them.
 * Each edit of the stops ends in Update_Gradient, which re-sorts when asked, redraws the cached
 * preview and repaints the canvases. Show runs the window over the main window, cancels it when it
 * did not end through a button, and deletes it.
 */
#include "gradients/winGradient.h"

#include <QCloseEvent>
#include <cmath>
#include <QMouseEvent>

#include "app/BundleResources.h"
#include "app/modOptions.h"
#include "core/DrawingRoutines.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "gradients/modGRADIENT.h"
#include "mainwindow/winMAIN.h"
#include "platform/ModalHost.h"
#include "platform/Numbers.h"
#include "platform/WindowInstance.h"

namespace {

// Every control is placed by absolute geometry in the fixed-size dialog, so the helpers take the
// bounds in window pixels.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text, const QRect& bounds) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(bounds);
  // Only the default button answers Return, whichever control has the focus.
  b->setAutoDefault(false);
  return b;
}

// Every bar spans 0 to 100, the same percent range as stop positions and the radial centre.
// Tracking makes valueChanged fire during a thumb drag, not only on release.
QScrollBar* ScrollBar(QWidget* parent, const QString& name, Qt::Orientation orientation, const QRect& bounds) {
  auto* s = new QScrollBar(orientation, parent);
  s->setObjectName(name);
  s->setGeometry(bounds);
  s->setRange(0, 100);
  s->setValue(0);
  s->setSingleStep(1);
  s->setPageStep(5);
  s->setTracking(true);
  return s;
}

// Vertical centring is added to whatever horizontal alignment the caller gives.
QLabel* Label(QWidget* parent, const QString& name, const QString& text, const QRect& bounds, Qt::Alignment align) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(bounds);
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

// The width of the stop strip.
constexpr int kStripWidth = 406;

}  // namespace

winGradient* winGradient::instance() { return Platform::WindowInstance<winGradient>::instance(); }
winGradient* winGradient::existing() { return Platform::WindowInstance<winGradient>::existing(); }

// The snapshot comes before any open step. The bars and radio buttons are set from the gradient
// only after their handlers are connected, so those handlers run during opening.
winGradient::winGradient() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  // Cancel gives back what the gradient is now.
  Take_Snapshot();

  setObjectName(QStringLiteral("winGradient"));
  setWindowTitle(QStringLiteral("Gradient Editor"));
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(651, 190);
  setSizeGripEnabled(false);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(141, 10, 400, 30);
  const char* captions[3] = {"Horizontal", "Vertical", "Radial"};
  const QRect places[3] = {QRect(148, 15, 94, 20), QRect(308, 15, 80, 20), QRect(432, 15, 80, 20)};
  for (int i = 0; i < 3; ++i) {
    rb[i] = new QRadioButton(QString::fromLatin1(captions[i]), GroupBox1);
    rb[i]->setObjectName(QStringLiteral("rb%1").arg(i));
    // The buttons are children of the group box, so their window places are shifted by the box's
    // origin (141, 10).
    rb[i]->setGeometry(places[i].translated(-141, -10));
    rb[i]->setFocusPolicy(Qt::ClickFocus);
  }

  canvasGradient = new Platform::Canvas(this, QStringLiteral("canvasGradient"));
  canvasGradient->setGeometry(141, 45, 400, 40);
  // The strip takes no clicks, but it is the gradient's picture: it shows in its colours.
  canvasGradient->setEnabled(false);
  canvasGradient->GreyedWhenDisabled = false;
  canvasSTOPS = new Platform::Canvas(this, QStringLiteral("canvasSTOPS"));
  // Stop centres run from strip x 5 to 400 (see Center_Stop), which is window x 143 to 538. That
  // is exactly the preview's inside, within its two-pixel border at 141 to 542.
  canvasSTOPS->setGeometry(138, 85, kStripWidth, 20);
  // The filter only records whether a press was Ctrl plus the primary button (see eventFilter).
  canvasSTOPS->installEventFilter(this);
  sb_position = ScrollBar(this, QStringLiteral("sb_position"), Qt::Horizontal, QRect(141, 107, 360, 16));
  // The text is a placeholder: Event_Open's Unselect_ColorStop hides the label before the window
  // shows.
  lblPosition = Label(this, QStringLiteral("lblPosition"), QStringLiteral("888%"), QRect(506, 105, 35, 20), Qt::AlignRight);
  CanvasRadial = new Platform::Canvas(this, QStringLiteral("CanvasRadial"));
  CanvasRadial->setGeometry(26, 10, 100, 100);
  sb_radial_y = ScrollBar(this, QStringLiteral("sb_radial_y"), Qt::Vertical, QRect(10, 10, 16, 100));
  sb_radial_x = ScrollBar(this, QStringLiteral("sb_radial_x"), Qt::Horizontal, QRect(26, 110, 100, 16));
  StaticText1 = Label(this, QStringLiteral("StaticText1"), QStringLiteral("Replace this color"), QRect(190, 131, 117, 20),
                      Qt::AlignLeft);
  Canvas1 = new Platform::Canvas(this, QStringLiteral("Canvas1"));
  Canvas1->setGeometry(308, 130, 21, 21);
  StaticText2 = Label(this, QStringLiteral("StaticText2"), QStringLiteral("with the above Gradient."),
                      QRect(334, 131, 160, 20), Qt::AlignLeft);
  for (QLabel* l : {StaticText1, StaticText2}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
  }
  pbNEW = Button(this, QStringLiteral("pbNEW"), QStringLiteral("New"), QRect(561, 10, 80, 20));
  pbLOAD = Button(this, QStringLiteral("pbLOAD"), QStringLiteral("Load"), QRect(561, 40, 80, 20));
  pbSAVE = Button(this, QStringLiteral("pbSAVE"), QStringLiteral("Save"), QRect(561, 70, 80, 20));
  pbREVERSE = Button(this, QStringLiteral("pbREVERSE"), QStringLiteral("Reverse"), QRect(561, 98, 80, 20));
  pbcenter = Button(this, QStringLiteral("pbcenter"), QStringLiteral("Center"), QRect(34, 130, 80, 20));
  pbCANCEL = Button(this, QStringLiteral("pbCANCEL"), QStringLiteral("Cancel"), QRect(471, 160, 80, 20));
  pbOK = Button(this, QStringLiteral("pbOK"), QStringLiteral("OK"), QRect(561, 160, 80, 20));
  pbOK->setDefault(true);
  for (QScrollBar* s : {sb_position, sb_radial_x, sb_radial_y}) s->setFocusPolicy(Qt::NoFocus);

  // Keyboard focus goes through the push buttons in this order.
  setTabOrder(pbNEW, pbLOAD);
  setTabOrder(pbLOAD, pbSAVE);
  setTabOrder(pbSAVE, pbREVERSE);
  setTabOrder(pbREVERSE, pbcenter);
  setTabOrder(pbcenter, pbCANCEL);
  setTabOrder(pbCANCEL, pbOK);

  // ---- Events ----
  canvasGradient->Paint = [this](Platform::Graphics& g) { canvasGradient_Paint(g); };
  canvasSTOPS->Paint = [this](Platform::Graphics& g) { canvasSTOPS_Paint(g); };
  canvasSTOPS->MouseDown = [this](int x, int y) { return canvasSTOPS_MouseDown(x, y); };
  canvasSTOPS->MouseDrag = [this](int x, int y) { canvasSTOPS_MouseDrag(x, y); };
  canvasSTOPS->MouseUp = [this](int x, int y) { canvasSTOPS_MouseUp(x, y); };
  CanvasRadial->Paint = [this](Platform::Graphics& g) { CanvasRadial_Paint(g); };
  CanvasRadial->MouseDown = [this](int x, int y) { return CanvasRadial_MouseDown(x, y); };
  CanvasRadial->MouseDrag = [this](int x, int y) { CanvasRadial_MouseDrag(x, y); };
  CanvasRadial->MouseUp = [this](int x, int y) { CanvasRadial_MouseUp(x, y); };
  Canvas1->Paint = [this](Platform::Graphics& g) { Canvas1_Paint(g); };
  Canvas1->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
  // A scroll bar set from the code runs its handler whenever its value changes, as a user's move does.
  connect(sb_position, &QScrollBar::valueChanged, this, [this] { sb_position_ValueChanged(); });
  connect(sb_radial_x, &QScrollBar::valueChanged, this, [this] { sb_radial_x_ValueChanged(); });
  connect(sb_radial_y, &QScrollBar::valueChanged, this, [this] { sb_radial_y_ValueChanged(); });
  // A radio button switched on, by a click or from the code, runs its action.
  for (int i = 0; i < 3; ++i)
    connect(rb[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) rb_Action(i);
    });
  connect(pbcenter, &QPushButton::clicked, this, [this] { pbcenter_Action(); });
  connect(pbNEW, &QPushButton::clicked, this, [this] { pbNEW_Action(); });
  connect(pbLOAD, &QPushButton::clicked, this, [this] { pbLOAD_Action(); });
  connect(pbSAVE, &QPushButton::clicked, this, [this] { pbSAVE_Action(); });
  connect(pbREVERSE, &QPushButton::clicked, this, [this] { pbREVERSE_Action(); });
  connect(pbCANCEL, &QPushButton::clicked, this, [this] { pbCANCEL_Action(); });
  connect(pbOK, &QPushButton::clicked, this, [this] { pbOK_Action(); });

  // ---- Opening: the controls' open steps, then the window's ----
  canvasGradient_Open();
  Canvas1_Open();
  sb_radial_y_Open();
  sb_radial_x_Open();
  for (int i = 0; i < 3; ++i) rb_Open(i);
  Event_Open();
}

winGradient::~winGradient() { Platform::WindowInstance<winGradient>::Forget(); }

// The window ends through OK, Cancel or reject, each of which sets closed_. When Closed() reports
// otherwise, Cancel runs here so the snapshot is restored. The window is deleted on every call,
// and its destructor forgets it in WindowInstance.
void winGradient::Show() {
  winGradient* window = instance();
  Platform::ModalHost::RunDialog(window, winMAIN::existing());
  if (!window->Closed()) window->pbCANCEL_Action();
  delete window;
}

// ---- Opening ----

void winGradient::canvasGradient_Open() {
  // Without the memory for it the preview is left out, and the next change of the gradient tries again:
  // the editor works all the same.
  modMAIN::Had_Memory([this] {
    temp_picture = Platform::Picture::Create(canvasGradient->width(), canvasGradient->height(), 32);
  });
}

// The replace colour starts from modMAIN::Draw_Color[1] at each opening. It is not in the
// snapshot, so Cancel keeps a colour picked here.
void winGradient::Canvas1_Open() { modGRADIENT::Gradient_Replace_Color = modMAIN::Draw_Color[1]; }

void winGradient::sb_radial_y_Open() { sb_radial_y->setValue(modGRADIENT::gradient_cy); }

void winGradient::sb_radial_x_Open() { sb_radial_x->setValue(modGRADIENT::gradient_cx); }

void winGradient::rb_Open(int index) {
  // With the style outside 0 to 2, no button is checked. Checking the matching one fires toggled
  // into rb_Action, which finds the style unchanged and only runs Set_Buttons.
  rb[index]->setChecked(index == modGRADIENT::Gradient_style);
  Set_Buttons();
}

void winGradient::Event_Open() {
  Update_Gradient(false);
  update_Gradient_title();
  // Setting the radial bars to any centre other than 0 runs their handlers, which set the flag.
  // Opening alone must count as no change.
  modGRADIENT::Gradient_Changed = false;
  Unselect_ColorStop();
  old_path = modGRADIENT::Gradient_Path;
}

// ---- Drawing ----

void winGradient::Update_Gradient(bool sort_stops) {
  if (sort_stops) modGRADIENT::Sort_Gradient();
  canvasSTOPS->Invalidate();
  if (!temp_picture) canvasGradient_Open();
  if (temp_picture) {
    modGRADIENT::Draw_Gradient(*temp_picture, true);
    Platform::Graphics g(temp_picture);
    g_border(g);
  }
  canvasGradient->Invalidate();
  CanvasRadial->Invalidate();
}

// Draws a sunken frame: grey outer and inner rectangles, then white right and bottom edges over
// them. On the 400 by 40 preview the white lines lie at x 399 and y 39.
void winGradient::g_border(Platform::Graphics& g) {
  const int W = g.Width(), H = g.Height();
  // Hard one-pixel lines.
  g.SetAntiAlias(false);
  g.SetForeColor(0x6D6D6D);
  g.DrawRect(0, 0, W, H);
  g.DrawRect(1, 1, W - 2, H - 2);
  g.SetForeColor(0xFFFFFF);
  g.DrawLine(W - 1, 0, W - 1, H - 1);
  g.DrawLine(0, H - 1, W, H - 1);
}

void winGradient::canvasGradient_Paint(Platform::Graphics& g) {
  if (temp_picture) g.DrawPicture(temp_picture, 0, 0);
}

// A new picture the canvas's size is made and drawn at every paint. Handlers that change the
// centre or style therefore only need to invalidate this canvas.
void winGradient::CanvasRadial_Paint(Platform::Graphics& g) {
  const Platform::PicturePtr preview = Platform::Picture::Create(g.Width(), g.Height(), 32);
  modGRADIENT::Draw_Gradient(*preview, false);
  g.DrawPicture(preview, 0, 0);
  g_border(g);
}

void winGradient::Canvas1_Paint(Platform::Graphics& g) {
  modMAIN::Draw_ColorWell(g, 0, 0, modGRADIENT::Gradient_Replace_Color, false);
}

void winGradient::update_Gradient_title() { setWindowTitle(modGRADIENT::Get_Gradient_Name()); }

// ---- Style and radial centre ----

void winGradient::rb_Action(int index) {
  if (index != modGRADIENT::Gradient_style) {
    modGRADIENT::Gradient_style = index;
    modGRADIENT::Gradient_Changed = true;
    CanvasRadial->Invalidate();
  }
  Set_Buttons();
}

// This reads the checked button, not Gradient_style. After a load whose style is beyond 2 no
// button is checked, so the radial controls are disabled. The bundled crosshair is used when it
// loads, otherwise Qt's own.
void winGradient::Set_Buttons() {
  const bool radial = rb[2]->isChecked();
  sb_radial_x->setEnabled(radial);
  sb_radial_y->setEnabled(radial);
  CanvasRadial->setEnabled(radial);
  pbcenter->setEnabled(radial);
  if (radial) {
    const Resources::CursorPtr cross = Resources::cursor_crosshair();
    CanvasRadial->setCursor(cross ? *cross : QCursor(Qt::CrossCursor));
  } else {
    CanvasRadial->setCursor(Qt::PointingHandCursor);
  }
}

// Claims the press so drag and release events follow.
bool winGradient::CanvasRadial_MouseDown(int, int) { return true; }

// Maps the pointer to percent of the canvas, e.g. x 25 on the 100-pixel canvas gives cx 25. Values
// are not clamped here, and neither the bars nor the changed flag are touched until the release.
void winGradient::CanvasRadial_MouseDrag(int x, int y) {
  modGRADIENT::gradient_cx = Platform::ToInt(double(x) / CanvasRadial->width() * 100.0);
  modGRADIENT::gradient_cy = Platform::ToInt(double(y) / CanvasRadial->height() * 100.0);
  CanvasRadial->Invalidate();
}

// The bars clamp to 0 to 100. When the clamped value differs from a bar's current one, its handler
// stores it as the centre and marks the gradient changed.
void winGradient::CanvasRadial_MouseUp(int x, int y) {
  sb_radial_x->setValue(Platform::ToInt(double(x) / CanvasRadial->width() * 100.0));
  sb_radial_y->setValue(Platform::ToInt(double(y) / CanvasRadial->height() * 100.0));
}

void winGradient::sb_radial_x_ValueChanged() {
  modGRADIENT::gradient_cx = sb_radial_x->value();
  CanvasRadial->Invalidate();
  modGRADIENT::Gradient_Changed = true;
}

void winGradient::sb_radial_y_ValueChanged() {
  modGRADIENT::gradient_cy = sb_radial_y->value();
  CanvasRadial->Invalidate();
  modGRADIENT::Gradient_Changed = true;
}

// Bars that move to 50 store the centre and set the flag through their handlers. With a bar
// already at 50 no handler runs, so the repaint and the flag come from the lines below.
void winGradient::pbcenter_Action() {
  sb_radial_x->setValue(50);
  sb_radial_y->setValue(50);
  CanvasRadial->Invalidate();
  modGRADIENT::Gradient_Changed = true;
}

// ---- The replace colour ----

bool winGradient::Canvas1_MouseDown(int, int) {
  const Platform::Color chosen = modOptions::Select_A_Color(modGRADIENT::Gradient_Replace_Color);
  if (!modMAIN::Dialog_Cancel) {
    modGRADIENT::Gradient_Replace_Color = chosen;
    Canvas1->Invalidate();
  }
  return false;
}

// ---- Commands ----

void winGradient::pbNEW_Action() {
  modGRADIENT::Gradient_Path.reset();
  update_Gradient_title();
  // Keeps the checked style; with no button checked, Gradient_style stays as it was.
  for (int i = 0; i < 3; ++i) {
    if (rb[i]->isChecked()) {
      modGRADIENT::Gradient_style = i;
      break;
    }
  }
  modGRADIENT::Gradient.clear();
  modGRADIENT::gradient_cx = 50;
  modGRADIENT::gradient_cy = 50;
  sb_radial_x->setValue(modGRADIENT::gradient_cx);
  sb_radial_y->setValue(modGRADIENT::gradient_cy);
  const Platform::Color first = modGRADIENT::Gradient_Replace_Color & 0xFFFFFFu;
  modGRADIENT::Add_ColorStop(0, first);
  modGRADIENT::Add_ColorStop(100, first == 0xFFFFFF ? 0x000000 : 0xFFFFFF);
  modGRADIENT::Gradient_Changed = true;
  Unselect_ColorStop();
  Update_Gradient(true);
}

// Load_Gradient reports a cancel through Dialog_Cancel. After a load the bars, selection, preview,
// title and style buttons follow the loaded state. The snapshot moves to that state, so a later
// Cancel returns to the loaded gradient.
void winGradient::pbLOAD_Action() {
  modGRADIENT::Load_Gradient(true);
  if (modMAIN::Dialog_Cancel) return;
  sb_radial_x->setValue(modGRADIENT::gradient_cx);
  sb_radial_y->setValue(modGRADIENT::gradient_cy);
  Unselect_ColorStop();
  Update_Gradient(true);
  update_Gradient_title();
  // A style outside the three buttons switches none on and counts as not radial.
  const int style = modGRADIENT::Gradient_style;
  if (style >= 0 && style <= 2) {
    // An already checked button emits no toggled signal, so rb_Action is called directly to run
    // Set_Buttons.
    if (rb[style]->isChecked()) rb_Action(style);
    else rb[style]->setChecked(true);
  } else {
    // Auto-exclusive buttons ignore unchecking the checked one, so exclusivity is lifted while all
    // three are cleared.
    for (QRadioButton* b : rb) b->setAutoExclusive(false);
    for (QRadioButton* b : rb) b->setChecked(false);
    for (QRadioButton* b : rb) b->setAutoExclusive(true);
    Set_Buttons();
  }
  Take_Snapshot();
}

// The snapshot moves to the saved state only when the save was not cancelled and Gradient_Changed
// is false afterwards.
void winGradient::pbSAVE_Action() {
  modGRADIENT::Save_Gradient(true, QString());
  update_Gradient_title();
  if (!modMAIN::Dialog_Cancel && !modGRADIENT::Gradient_Changed) Take_Snapshot();
}

void winGradient::pbREVERSE_Action() {
  // Mirrors each position, so 30 becomes 70 and 0 and 100 swap; the re-sort then puts the
  // exchanged ends back at indices 0 and Ubound.
  for (const auto& stop : modGRADIENT::Gradient) stop->Position = 100 - stop->Position;
  modGRADIENT::Gradient_Changed = true;
  Unselect_ColorStop();
  Update_Gradient(true);
}

// The edited gradient stays in modGRADIENT. Dialog_Cancel false tells the caller the edit was
// accepted, and closed_ lets closeEvent and Show know a button ended the window.
void winGradient::pbOK_Action() {
  modMAIN::Dialog_Cancel = false;
  closed_ = true;
  QDialog::accept();
}

void winGradient::pbCANCEL_Action() {
  Restore_Snapshot();
  modMAIN::Dialog_Cancel = true;
  closed_ = true;
  QDialog::reject();
}

// Escape and every other reject path go through Cancel and so restore the snapshot.
void winGradient::reject() { pbCANCEL_Action(); }

// canvasSTOPS_MouseDown reads control_press_ together with the canvas's own contextual test. The
// event always goes on to the canvas.
bool winGradient::eventFilter(QObject* watched, QEvent* event) {
  // Control with the primary button is a contextual click as well.
  if (watched == canvasSTOPS && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    control_press_ = mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier);
  }
  return QDialog::eventFilter(watched, event);
}

void winGradient::closeEvent(QCloseEvent* event) {
  // Only OK and Cancel close the window.
  if (!closed_) event->ignore();
}

// Copies each stop's position and colour rather than the stop objects, so later edits of the stops
// cannot reach the snapshot. Selection marks are not kept.
void winGradient::Take_Snapshot() {
  snapshot_.stops.clear();
  for (const auto& stop : modGRADIENT::Gradient) snapshot_.stops.emplace_back(stop->Position, stop->gColor);
  snapshot_.style = modGRADIENT::Gradient_style;
  snapshot_.cx = modGRADIENT::gradient_cx;
  snapshot_.cy = modGRADIENT::gradient_cy;
  snapshot_.path = modGRADIENT::Gradient_Path;
  snapshot_.changed = modGRADIENT::Gradient_Changed;
}

// Rebuilds the stops through Add_ColorStop in snapshot order and drops the selection index. No
// control is refreshed, because pbCANCEL_Action, its caller, closes the window right after.
void winGradient::Restore_Snapshot() {
  modGRADIENT::Gradient.clear();
  for (const auto& [position, colour] : snapshot_.stops) modGRADIENT::Add_ColorStop(position, colour);
  modGRADIENT::Gradient_style = snapshot_.style;
  modGRADIENT::gradient_cx = snapshot_.cx;
  modGRADIENT::gradient_cy = snapshot_.cy;
  modGRADIENT::Gradient_Path = snapshot_.path;
  modGRADIENT::Gradient_Changed = snapshot_.changed;
  stop_index = -1;
}

// ---- The stop strip ----

int32_t winGradient::Center_Stop(int32_t index) const {
  return Platform::ToInt(double(modGRADIENT::Gradient[index]->Position) / 100.0 * (kStripWidth - 11) + 5);
}

// The inverse of Center_Stop, rounded down: x 203 gives floor(198 / 395 × 100) = 50. Pixels left
// of 5 or right of 400 fall below 0 or above 100, e.g. x 0 gives -2. This is how a drag past an
// end pulls a stop out for removal at the release.
int32_t winGradient::Strip_Position(int x) const {
  return Platform::ToInt(std::floor(double(x - 5) / double(kStripWidth - 11) * 100.0));
}

// Draws an 11 by 11 swatch in the stop's colour with a bevelled frame at y 8 to 18, under a
// triangle with its apex at (c, 0). A selected stop's triangle is filled black by a fan of lines.
// The end stops' outlines are grey, the others black.
void winGradient::Draw_Color_Stop(Platform::Graphics& g, int32_t index) {
  const classGradient& stop = *modGRADIENT::Gradient[index];
  const int c = Center_Stop(index);
  // Hard one-pixel lines.
  g.SetAntiAlias(false);
  g.SetForeColor(stop.gColor);
  g.FillRect(c - 5, 8, 11, 11);
  g.SetForeColor(0x000000);
  g.DrawRect(c - 5, 8, 11, 11);
  g.SetForeColor(0x6D6D6D);
  g.DrawRect(c - 4, 8, 9, 10);
  g.SetForeColor(0xFFFFFF);
  g.DrawLine(c - 4, 9, c + 4, 9);
  g.DrawLine(c - 4, 9, c - 4, 17);
  if (stop.gSelected) {
    g.SetForeColor(0x000000);
    for (int k = c - 5; k <= c + 5; ++k) g.DrawLine(c, 0, k, 8);
  }
  const bool end = index == 0 || index == modGRADIENT::Gradient.Ubound();
  g.SetForeColor(end ? 0xA0A0A0 : 0x000000);
  g.DrawLine(c - 5, 8, c, 0);
  g.DrawLine(c, 0, c + 5, 8);
}

// Stops are drawn in index order, so a later marker covers an earlier one where they overlap.
void winGradient::canvasSTOPS_Paint(Platform::Graphics& g) {
  g.SetForeColor(0xEDEDED);
  g.FillRect(0, 0, g.Width(), g.Height());
  for (int i = 0; i <= modGRADIENT::Gradient.Ubound(); ++i) Draw_Color_Stop(g, i);
}

// A new stop is kept off the ends: a click giving 0 or 100 becomes 1 or 99. The first marker whose
// 11-pixel span holds x is selected. A miss adds a white stop and selects the stop at Ubound. A
// contextual hit opens the colour picker. A plain hit claims a drag only for an inner stop, and
// busy stays raised through that drag.
bool winGradient::canvasSTOPS_MouseDown(int x, int) {
  int32_t p = Strip_Position(x);
  if (p == 0) p = 1;
  else if (p == 100) p = 99;
  // Read before the colour question, which may change the keys held.
  const bool contextual = canvasSTOPS->ContextualClick() || control_press_;
  Unselect_ColorStop();
  for (int i = 0; i <= modGRADIENT::Gradient.Ubound(); ++i) {
    const int c = Center_Stop(i);
    if (c - 5 <= x && x <= c + 5) {
      Select_ColorStop(i);
      break;
    }
  }
  if (stop_index == -1) {
    modGRADIENT::Add_ColorStop(p, 0xFFFFFF);
    Select_ColorStop(modGRADIENT::Gradient.Ubound());
    modGRADIENT::Gradient_Changed = true;
    Update_Gradient(true);
    return false;
  }
  if (contextual) {
    classGradient& stop = *modGRADIENT::Gradient[stop_index];
    const Platform::Color chosen = modOptions::Select_A_Color(stop.gColor);
    if (!modMAIN::Dialog_Cancel) {
      stop.gColor = chosen;
      modGRADIENT::Gradient_Changed = true;
      Update_Gradient(false);
    }
    return false;
  }
  busy = stop_index >= 1 && stop_index < modGRADIENT::Gradient.Ubound();
  return busy;
}

// The stop takes p unclamped while the bar clamps it. Because busy is raised, the bar's handler
// only rewrites the label with the clamped value, which the line below then replaces.
void winGradient::canvasSTOPS_MouseDrag(int x, int) {
  if (stop_index < 0) return;
  const int32_t p = Strip_Position(x);
  sb_position->setValue(p);
  modGRADIENT::Gradient[stop_index]->Position = p;
  modGRADIENT::Gradient_Changed = true;
  Update_Gradient(true);
  // The label shows the position itself, also beyond the scroll bar's range.
  lblPosition->setText(QString::number(p) + QLatin1Char('%'));
}

// A stop dragged outside 0 to 100 is removed. Every release re-sorts, redraws and lowers busy.
void winGradient::canvasSTOPS_MouseUp(int, int) {
  if (stop_index != -1) {
    const int32_t position = modGRADIENT::Gradient[stop_index]->Position;
    if (position < 0 || position > 100) {
      modGRADIENT::Gradient.Remove(stop_index);
      modGRADIENT::Gradient_Changed = true;
      stop_index = -1;
      Unselect_ColorStop();
    }
  }
  Update_Gradient(true);
  busy = false;
}

// busy is raised so that setValue on the bar does not write the position back through
// sb_position_ValueChanged. That handler still sets the label to the bar's clamped value, which is
// why the label is set again afterwards.
void winGradient::Select_ColorStop(int32_t index) {
  busy = true;
  Unselect_ColorStop();
  stop_index = index;
  classGradient& stop = *modGRADIENT::Gradient[index];
  lblPosition->setVisible(true);
  lblPosition->setText(QString::number(stop.Position) + QLatin1Char('%'));
  sb_position->setValue(stop.Position);
  sb_position->setEnabled(true);
  // The label shows the stop's own position, also beyond the scroll bar's range.
  lblPosition->setText(QString::number(stop.Position) + QLatin1Char('%'));
  stop.gSelected = true;
  canvasSTOPS->Invalidate();
  busy = false;
}

// Clears the first selected mark found and repaints only when one was cleared. The position bar
// and label are disabled and hidden in every case.
void winGradient::Unselect_ColorStop() {
  bool removed = false;
  for (const auto& stop : modGRADIENT::Gradient) {
    if (stop->gSelected) {
      stop->gSelected = false;
      removed = true;
      break;
    }
  }
  stop_index = -1;
  if (removed) canvasSTOPS->Invalidate();
  sb_position->setEnabled(false);
  lblPosition->setVisible(false);
}

// The label always follows the bar. The stop's position is written only when busy is down, which
// tells a user's move of the bar apart from setValue calls made inside this file's selection and
// drag code.
void winGradient::sb_position_ValueChanged() {
  lblPosition->setText(QString::number(sb_position->value()) + QLatin1Char('%'));
  if (!busy && stop_index >= 0) {
    modGRADIENT::Gradient[stop_index]->Position = sb_position->value();
    modGRADIENT::Gradient_Changed = true;
    Update_Gradient(true);
    busy = false;
  }
}

/*
 * Implements the desktop port with Qt widgets and X11 hints. The message box and the placement
 * overlay are non-modal and delete themselves on close. Their finished signals re-enter the window
 * logic through run_, so answers reach TfrmTapdeck from the event loop. QPointer members turn null
 * once a widget is gone, so a later call opens a fresh one.
 */
#include "QtDesktop.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "clavo/platform/ShippedFiles.h"
#include "clavo/scripting/ApplicationExceptions.h"

namespace clavo::runtime {

namespace {

// The click-to-place overlay: a picture of the desktop, a line of text,
// and the released point as the answer.
class PlacementOverlay final : public QDialog {
 public:
  // The overlay covers the union of all screens. The snapshot is read from that same rectangle of
  // the root window, so the overlay shows the desktop as it was.
  explicit PlacementOverlay(const QRect& desktop) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    setGeometry(desktop);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      snapshot_ = screen->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height());
    auto* label = new QLabel(QStringLiteral("Click to place upper left corner of the keyboard"), this);
    QFont f = label->font();
    f.setPointSize(18);
    label->setFont(f);
    label->adjustSize();
    label->setEnabled(false);  // presses on the text reach the overlay
    const QSize primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : desktop.size();
    // The label is centred within a primary-screen-sized area at the overlay's top-left corner. On
    // a 1920×1080 primary with a 400×40 label, it lands at (760,520).
    label->move((primary.width() - label->width()) / 2, (primary.height() - label->height()) / 2);
  }
  std::optional<Point> point;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, snapshot_);
  }
  // The release of any button gives the global point. A dialog closed any other way (Esc) leaves
  // point empty.
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint g = e->globalPosition().toPoint();
    point = Point{g.x(), g.y()};
    accept();
  }

 private:
  QPixmap snapshot_;
};

}  // namespace

QtDesktop::QtDesktop(LogicRunner run) : run_(std::move(run)) {}

QtDesktop::~QtDesktop() {
  // The box deletes itself on close, so the QPointer may already be null.
  if (messageBox_) delete messageBox_;
  if (overlay_) {
    // Signals are cut from this object first, so deleting the overlay calls no handler here.
    overlay_->disconnect(this);
    delete overlay_;
  }
}

void QtDesktop::openMessageBox(const std::string& text) {
  // A new box on each call. The window calls setMessageBoxText while one is open.
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdU16String(scripting::ApplicationTitle()),
                              QString::fromStdString(text), QMessageBox::Ok);
  // Deleted on close, which nulls messageBox_ and so lets the next text open a new box.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  connect(box, &QMessageBox::finished, this,
          [this] { run_([](TfrmTapdeck& w) { w.ScriptErrors().MessageBoxClosed(); }); });
  messageBox_ = box;
  box->show();
  keepMessageBoxOnScreen();
}

void QtDesktop::setMessageBoxText(const std::string& text) {
  // A box the user has already closed is opened again with the new text.
  if (!messageBox_) {
    openMessageBox(text);
    return;
  }
  messageBox_->setText(QString::fromStdString(text));
  keepMessageBoxOnScreen();
}

// Moves the box back into the available area of its screen. With an area of 0..1919 and a frame of
// width 400 at x=1800, the left becomes clamp(1800, 0, 1520) = 1520.
void QtDesktop::keepMessageBoxOnScreen() {
  QScreen* screen = messageBox_ ? messageBox_->screen() : nullptr;
  if (!screen) return;
  messageBox_->adjustSize();
  const QRect area = screen->availableGeometry();
  QRect frame = messageBox_->frameGeometry();
  if (area.contains(frame)) return;
  // The size is bounded first so that each clamp's upper limit never falls below its lower one.
  frame.setSize(frame.size().boundedTo(area.size()));
  frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
  messageBox_->move(frame.topLeft());
}

void QtDesktop::startPlacementOverlay(std::function<void(std::optional<Point>)> placed) {
  QRect desktop;
  // The union of all screen geometries, gaps between screens included.
  for (QScreen* s : QGuiApplication::screens()) desktop = desktop.united(s->geometry());
  auto* overlay = new PlacementOverlay(desktop);
  overlay->setAttribute(Qt::WA_DeleteOnClose);
  connect(overlay, &QDialog::finished, this, [this, overlay, placed = std::move(placed)] {
    // The point is read before run_, while the overlay still exists, since WA_DeleteOnClose
    // deletes it after finished.
    const std::optional<Point> point = overlay->point;
    run_([&](TfrmTapdeck&) { placed(point); });
  });
  overlay_ = overlay;
  overlay->show();
  // Activated so that it receives Esc.
  overlay->activateWindow();
}

std::optional<std::string> QtDesktop::askKeyboardFile() {
  // Every form the runtime reads in one entry: binary and text keyboards,
  // keypools and keyboards of versions 1.x and 2.x (told by their content,
  // so a file chosen under "All files" is read too). The dialog opens
  // where the shipped keyboards lie.
  const std::optional<std::string> shipped =
      FindShippedFile(RunningProgramPath(), "standard.kbt", ShippedKind::Data);
  const QString folder =
      shipped ? QString::fromStdString(std::filesystem::path(*shipped).parent_path().string()) : QString();
  const QString file = QFileDialog::getOpenFileName(
      nullptr, QStringLiteral("Open keyboard"), folder,
      QStringLiteral("All keyboard files (*.clavo *.kbt *.kbp *.kbd);;All files (*)"));
  // An empty name from the dialog is a cancel.
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

// Resolves the program in three steps. A name that is an executable file is started as given. A
// bare name (no '/') is looked up on PATH. Anything else is handed to xdg-open as its only
// argument, which drops the given arguments. So "gedit" is found on PATH, and "notes.txt" goes to
// xdg-open.
DesktopPort::StartResult QtDesktop::startProgram(const std::string& operation, const std::string& file,
                                                      const std::vector<std::string>& arguments,
                                                      const std::string& directory) {
  QStringList args;
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  const QString name = QString::fromStdString(file);
  const QFileInfo info(name);
  QString program = (info.isFile() && info.isExecutable()) ? name : QString();
  if (program.isEmpty() && !name.contains(QLatin1Char('/'))) program = QStandardPaths::findExecutable(name);
  if (program.isEmpty()) {
    // A document: the desktop's opener chooses the program.
    program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // NotFound only when xdg-open itself is missing; a document is otherwise always passed on.
    if (program.isEmpty()) return StartResult::NotFound;
    args = QStringList{name};
  }
  (void)operation;
  // Detached, so the program outlives the runtime. An empty directory leaves the working directory
  // unset.
  return QProcess::startDetached(program, args, QString::fromStdString(directory)) ? StartResult::Started
                                                                                 : StartResult::Failed;
}

uintptr_t QtDesktop::foregroundWindow() const {
  xcb_connection_t* c = xcbConnection();
  // Without an X connection there is no active window to report, and 0 stands for none.
  return c ? hints_.activeWindow(c) : 0;
}

void QtDesktop::activateWindow(uintptr_t window) {
  xcb_connection_t* c = xcbConnection();
  // A window of 0 is ignored.
  if (c && window != 0) hints_.activate(c, uint32_t(window));
}

}  // namespace clavo::runtime

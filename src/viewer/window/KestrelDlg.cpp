/*
 * The main window of the viewer: it builds its labels, picture views, buttons and menus, then
 * startUp loads the physics and wires the match, connection, relay engine, client handler, command
 * entry and log replay objects to it. Those objects call back through requestRepaint,
 * elementsChanged, messageBox, showFrame and playShotAnimation, often from worker threads; each
 * such call either runs at once on the window's thread or is posted to it as a queued call, and
 * atomic flags merge repeated posts into one. shutDown tears the objects down in a fixed order
 * while still serving posted calls, and an application-wide event filter feeds keys, wheel and
 * mouse input to zooming and aiming.
 */
#include "viewer/window/KestrelDlg.h"

#include "dialogs/AboutDlg.h"
#include "dialogs/ConnectDlg.h"
#include "dialogs/NewGameDlg.h"
#include "model/PhysicsLibrary.h"
#include "replay/ShotAnimation.h"
#include "viewer/DisplayOptions.h"
#include "viewer/ScoreBoard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#ifndef KESTREL_HELP_PAGE
// With the empty default, openHelp opens nothing unless the settings supply a page under the help
// key.
#define KESTREL_HELP_PAGE ""
#endif

namespace kestrel {
namespace {

// Both overloads read the bytes as UTF-8, so the literal captions in this file and strings from
// the logic convert the same way.
QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The Japanese UI font; the proportional face comes closest to the dialog font of the
// original design, the fixed-pitch one stands in when it is missing.
QFont uiFont(int pixels) {
    // Qt tries the families in list order, so the second face is used only when the first is
    // missing; a pixel size keeps the text height fixed in pixels, which the scaled layout relies
    // on.
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPixelSize(pixels);
    return font;
}

// The window icon: a red stone seen from above.
QIcon stoneIcon() {
    // A transparent premultiplied image keeps the corners outside the outer circle see-through;
    // the 2-pixel margin leaves room for the 2-pixel pen that straddles the circle's edge.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 95), 2));
    painter.setBrush(QColor(170, 170, 175));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(210, 30, 40));
    painter.drawEllipse(QRectF(7, 7, 18, 18));
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRoundedRect(QRectF(10, 14, 12, 4), 2, 2);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

// The default loader: it records the file name it looks for so that a failure message can name it,
// while the loader fills in the error text.
std::unique_ptr<ShotPhysics> loadPhysicsLibrary(std::string& fileSought, std::string& error) {
    fileSought = PhysicsLibrary::kFileName;
    return PhysicsLibrary::load(error);
}

// The menus in the order buildMenus stores them in menus_, which menu() indexes by the Menu value.
constexpr Menu kMenus[] = {Menu::File, Menu::Game, Menu::View, Menu::Help};

// The menu items whose text or enabled state the logic changes.
constexpr MenuItem kLogicMenuItems[] = {kOpenLogItem, kNewGameItem, kNetworkItem, kEngineItem,
                                        kConsoleItem};
// The controls whose enabled state applyElements copies from the state on every call.
constexpr ControlId kLogicControls[] = {
    ControlId::CommandBox, ControlId::SendButton, ControlId::ReplayFirst, ControlId::ReplayPrevious,
    ControlId::ReplayPlay, ControlId::ReplayNext, ControlId::ReplayLast};

// Controls are kept in controls_ under integer keys; this turns a ControlId into that key.
constexpr int id(ControlId control) {
    return static_cast<int>(control);
}

} // namespace

// The default window uses default options, so the library loader is filled in below.
CKestrelDlg::CKestrelDlg() : CKestrelDlg(Options{}) {}

CKestrelDlg::CKestrelDlg(Options options) : options_(std::move(options)) {
    // After this startUp can call options_.loadPhysics without checking it.
    if (!options_.loadPhysics)
        options_.loadPhysics = loadPhysicsLibrary;
    setWindowTitle(text(kInitialCaption));
    // The caption is kept in the state as well, so that later applyElements calls show the same
    // title.
    state().setCaption(kInitialCaption);
    setWindowIcon(stoneIcon());
    // Set before the children are made, so every control inherits this font unless given its own.
    setFont(uiFont(kFontHeight));
    // A caption, a system menu and a minimise box; no sizing border.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The controls must exist before the menus and before the layout lookup below; both calls fill
    // the maps that startUp and applyElements read.
    buildControls();
    buildMenus();
    // With a fixed size constraint the window follows the central widget's fixed size, so resizing
    // client_ in applyWindowScale resizes the whole window.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    client_->setFixedSize(kClientWidth, kClientHeight);
    // The zoom input is looked at before any control of the window handles it.
    qApp->installEventFilter(this);
}

// The filter goes first so no input reaches a window being torn down; shutDown returns at once if
// closeEvent has already run it.
CKestrelDlg::~CKestrelDlg() {
    qApp->removeEventFilter(this);
    shutDown();
    // Animation threads call into this window; they end before any member goes.
    joinAnimations();
}

void CKestrelDlg::buildControls() {
    client_ = new QWidget(this);
    setCentralWidget(client_);

    // Every label is registered in controls_ under its key, so baseLayout, applyElements and
    // setControlText can reach it by number.
    const auto label = [this](int control, const char* initial, Qt::Alignment alignment) {
        auto* widget = new QLabel(text(initial), client_);
        widget->setAlignment(alignment | Qt::AlignVCenter);
        controls_[control] = widget;
        return widget;
    };
    // Time labels: the template's texts are replaced at start-up.
    label(1054, "思考時間 -", Qt::AlignLeft);
    label(1057, "先手：", Qt::AlignHCenter);
    label(1055, "12345", Qt::AlignRight);
    label(1059, "[秒]", Qt::AlignHCenter);
    label(1058, "後手：", Qt::AlignHCenter);
    label(1056, "12345", Qt::AlignRight);
    label(1060, "[秒]", Qt::AlignHCenter);
    // The status label is also kept directly, because exchangeTexts writes it and applyWindowScale
    // takes its font as the base.
    statusLabel_ = label(id(ControlId::StatusLabel), "", Qt::AlignRight);

    // Sibling widgets stack in creation order, later ones on top; the cells made below therefore
    // lie over scorePicture_.
    viewB_ = new ImageView(client_);
    viewA_ = new ImageView(client_);
    scorePicture_ = new ImageView(client_);
    controls_[id(ControlId::ViewB)] = viewB_;
    controls_[id(ControlId::ViewA)] = viewA_;
    controls_[id(ControlId::ScorePicture)] = scorePicture_;

    // The cells lie over the score board picture, so they are made after it. They are
    // white and opaque over the picture.
    for (int i = 0; i < kScoreCellCount; ++i) {
        // Cell keys run consecutively from FirstScoreCell, and cells_[i] matches score cell i that
        // exchangeTexts writes.
        QLabel* cell = label(id(ControlId::FirstScoreCell) + i, "", Qt::AlignHCenter);
        // Without auto-fill the label would not paint its Window colour and the picture would show
        // through.
        cell->setAutoFillBackground(true);
        QPalette palette = cell->palette();
        palette.setColor(QPalette::Window, Qt::white);
        cell->setPalette(palette);
        cells_[static_cast<std::size_t>(i)] = cell;
    }

    // No auto-default keeps Enter from pressing a button, since windowInput handles Enter itself;
    // tab-only focus means a click on a button leaves keyboard focus where it was, usually the
    // command box.
    const auto button = [this](ControlId control, const char* caption) {
        auto* widget = new QPushButton(text(caption), client_);
        widget->setAutoDefault(false);
        widget->setFocusPolicy(Qt::TabFocus);
        controls_[id(control)] = widget;
        return widget;
    };
    // The replay exists once start-up has loaded the physics; until then the buttons are
    // disabled anyway.
    const auto replayButton = [&](ControlId control, const char* caption,
                                  void (LogReplay::*action)()) {
        // replay_ is read at click time because it is made in startUp after the buttons and reset
        // in shutDown.
        connect(button(control, caption), &QPushButton::clicked, this, [this, action] {
            if (replay_)
                (replay_.get()->*action)();
        });
    };
    // The outer buttons jump whole ends; the inner ones step once.
    replayButton(ControlId::ReplayFirst, "<<", &LogReplay::prevEnd);
    replayButton(ControlId::ReplayPrevious, "<", &LogReplay::prev);
    replayButton(ControlId::ReplayPlay, "再生", &LogReplay::play);
    replayButton(ControlId::ReplayNext, ">", &LogReplay::next);
    replayButton(ControlId::ReplayLast, ">>", &LogReplay::nextEnd);
    commandBox_ = new QLineEdit(client_);
    controls_[id(ControlId::CommandBox)] = commandBox_;
    // The send button and Enter in windowInput both go through submitCommand.
    connect(button(ControlId::SendButton, "送信"), &QPushButton::clicked, this,
            [this] { submitCommand(); });

    // baseLayout gives positions at scale 1; a width of 0 means the widget keeps its own size and
    // is only placed. controls_.at requires every key in the layout to have been made above.
    for (const ControlRect& rect : baseLayout()) {
        QWidget* widget = controls_.at(rect.id);
        if (rect.width == 0)
            widget->move(rect.x, rect.y);
        else
            widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
        // Only sized widgets other than the command box take the scaled font in applyWindowScale;
        // the command box and unsized widgets keep theirs.
        if (rect.id != id(ControlId::CommandBox) && rect.width != 0)
            scaledFontWidgets_.push_back(widget);
    }
}

// Each action is stored under its command number for menuAction and startUp, and triggering it
// routes the number through onCommand.
QAction* CKestrelDlg::addCommand(QMenu* menu, int command, const char* caption) {
    QAction* action = menu->addAction(text(caption));
    actions_[command] = action;
    connect(action, &QAction::triggered, this, [this, command] { onCommand(command); });
    return action;
}

void CKestrelDlg::buildMenus() {
    QMenu* file = menuBar()->addMenu(text("ファイル(&F)"));
    addCommand(file, kCommandOpenLog, "局面を開く(&O)");
    // The save item starts disabled.
    addCommand(file, kCommandSaveLog, "局面を保存(&S)")->setEnabled(false);
    addCommand(file, kCommandClose, "閉じる(&C)");

    QMenu* game = menuBar()->addMenu(text("ゲーム(&G)"));
    addCommand(game, kCommandNewGame, "新しいゲーム(&S)");
    addCommand(game, kCommandNetwork, "ネットワーク対戦(&C)");
    addCommand(game, kCommandSelectEngine, "エンジンの選択(&E)");

    QMenu* view = menuBar()->addMenu(text("表示(&V)"));
    // The console item starts with the shown text because startUp opens the console.
    addCommand(view, kCommandConsole, kConsoleShownText);
    QMenu* speeds = view->addMenu(text("ショットの表示(&S)"));
    for (const SpeedItem& item : kSpeedItems)
        addCommand(speeds, item.command, item.text)->setCheckable(true);
    QMenu* scales = view->addMenu(text("画面サイズ(&S)"));
    for (const ScaleItem& item : kScaleItems)
        addCommand(scales, item.command, item.text);

    QMenu* help = menuBar()->addMenu(text("ヘルプ(&H)"));
    addCommand(help, kCommandHelp, "使い方(&H)");
    addCommand(help, kCommandAbout, "バージョン情報(&A)");

    // menu() indexes this array by the Menu value, and kLogicMenuItems address items by position
    // within these menus.
    menus_ = {file, game, view, help};
}

// Returns false only when the physics fails to load, after an error box has been shown; nothing
// after that point is created then.
bool CKestrelDlg::startUp() {
    state().setWindowScale(1.0f);
    images_ = options_.imageDir ? RinkImages::loadFrom(*options_.imageDir) : RinkImages::load();

    // The first picture is an empty sheet with lastEnd set to kMaxEnds.
    SheetState empty{};
    empty.lastEnd = kMaxEnds;
    state().setDisplayState(empty);
    state().animating = 0;

    // The stored DrawSpeed, 0 when absent, is mapped to a speed and the menu item to check.
    const SpeedMark mark =
        speedMarkAtStart(static_cast<float>(options_.settings.getInt("System", "DrawSpeed", 0)));
    state().setDrawSpeed(mark.speed);
    for (const SpeedItem& item : kSpeedItems)
        actions_.at(item.command)->setChecked(item.command == mark.command);

    state().setAppTitle("Kestrel");
    // The time labels are cleared now that start-up has replaced the template's texts.
    for (ControlId label : kTimeLabels)
        setControlText(label, "");
    clearScoreBoard();

    std::string fileSought;
    std::string error;
    physics_ = options_.loadPhysics(fileSought, error);
    // Without physics none of the objects below exist, and every handler that needs them checks
    // for null.
    if (!physics_) {
        messageBox(PhysicsLibrary::failureMessage(fileSought), PhysicsLibrary::kFailureCaption,
                   MessageButtons::Ok, MessageIcon::Error);
        return false;
    }
    renderer_ = std::make_unique<RinkRenderer>(images_, physics_.get());
    presenter_ = std::make_unique<MatchPresenter>(*this);
    match_ = std::make_unique<MatchController>(*physics_, *presenter_, options_.settings);
    connectionPresenter_ = std::make_unique<ConnectionPresenter>(*this);
    // The handler is made before the two ends that feed it and after the two it sends to;
    // their objects exist before either can run a thread.
    connection_ = std::make_unique<ServerConnection>(*connectionPresenter_);
    // The relay is made before clientHandler_, so its line callback checks the handler at the time
    // each line arrives.
    relay_ = std::make_unique<RelayEngineProcess>([this](std::string_view line) {
        if (clientHandler_)
            clientHandler_->handleClientLine(line, false);
    });
    clientHandler_ = std::make_unique<ClientHandler>(*this, *physics_, *connection_, *relay_);
    connectionPresenter_->deliverTo(*clientHandler_);
    commandEntry_ = std::make_unique<CommandEntry>(state(), aim_, *match_, *clientHandler_);
    // The replay gets a callback that resets the drawing speed to the standard item through
    // chooseSpeed.
    replay_ = std::make_unique<LogReplay>(*this, *clientHandler_,
                                          [this] { chooseSpeed(kCommandSpeedStandard); });
    // A replayed shot's animation steps the replay when it ends; the step runs on this thread
    // like every other replay action.
    setReplayStep([this] {
        // The step is queued so replay_->next always runs on the window's thread even when an
        // animation hook calls it from another; replay_ is checked when the call runs because
        // shutDown may have reset it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (replay_)
                    replay_->next();
            },
            Qt::QueuedConnection);
    });

    state().setRandomValue(options_.settings.randomValue());
    state().gameRunning = 0;

    console_ = std::make_unique<ConsoleWindow>();
    // A close request from the console goes through toggleConsole, so the shown flag and the menu
    // text stay in step with it.
    console_->onCloseRequested([this] {
        if (state().consoleShown)
            toggleConsole();
    });
    // The lambda holds a raw pointer to the console; shutDown resets capture_ before it releases
    // the console.
    if (options_.captureStdout)
        capture_ = StdoutCapture::start(
            [console = console_.get()](std::string_view piece) { console->append(piece); });
    openConsole();

    // The replay buttons start disabled.
    for (ControlId button : kReplayButtons)
        setControlEnabled(button, false);
    // The state is pushed into the widgets before the first repaint draws the empty sheet.
    applyElements();
    repaintNow();
    return true;
}

// Runs once: closeEvent and the destructor both call it.
void CKestrelDlg::shutDown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    // From here message boxes answer at once and animations stop at their next frame.
    closing_ = true;
    // The command entry refers to the match and the client handler, so it goes before either.
    commandEntry_.reset();
    if (match_) {
        // The engines go first, without waiting for a handler that may hold the match.
        match_->killEngines();
        // Ending the match joins its tasks, which may be waiting for this thread.
        finishWhileServing([this] { match_.reset(); });
    }
    // The connection's thread may be waiting for a message box; the relay engine is killed
    // and reaped.
    if (connection_)
        finishWhileServing([this] { connection_.reset(); });
    // Reset after the connection, whose handler feeds lines into the client handler alongside the
    // relay.
    relay_.reset();
    presenter_.reset();
    // The step is cleared under the lock before the replay goes, so an animation that ends late
    // finds no step to run.
    setReplayStep({});
    replay_.reset();
    clientHandler_.reset();
    connectionPresenter_.reset();
    joinAnimations();
    // The capture feeds the console, so it stops before the console is released.
    capture_.reset();
    if (console_)
        console_->release();
    state().consoleShown = 0;
}

// Runs work on a new thread while this thread processes non-user events for up to 10 ms at a time,
// sleeping 2 ms between rounds, until the work sets done. Queued and blocking-queued calls from
// workers can therefore complete instead of deadlocking, and excluding user input keeps clicks and
// keys from re-entering the window meanwhile. The join follows only after done, so work and its
// captures outlive nothing they use.
void CKestrelDlg::finishWhileServing(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread winder([&] {
        work();
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    winder.join();
}

// Tearing down here, before the window closes, lets the workers' pending calls still be served.
void CKestrelDlg::closeEvent(QCloseEvent* event) {
    shutDown();
    event->accept();
}

// True when the caller runs on the thread that owns this window, the only thread allowed to touch
// its widgets.
bool CKestrelDlg::onGuiThread() const {
    return QThread::currentThread() == thread();
}

// ---- what the logic asks for ----

void CKestrelDlg::requestRepaint() {
    // One posted repaint shows every change made before it runs.
    if (repaintPosted_.exchange(true))
        return;
    // exchange returns the old flag, so only the first caller posts; the flag is cleared before
    // repainting, so a request made during the repaint posts again. Three requests from a worker
    // before the event loop runs give one post and one repaint.
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaintPosted_ = false;
            repaintNow();
        },
        Qt::QueuedConnection);
}

// On the window's thread the change is applied at once; from other threads the same one-post
// merging as requestRepaint applies.
void CKestrelDlg::elementsChanged() {
    if (onGuiThread()) {
        applyElements();
        return;
    }
    if (elementsPosted_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            elementsPosted_ = false;
            applyElements();
        },
        Qt::QueuedConnection);
}

// While closing, an Ok box answers Ok and a Yes/No question answers No without showing anything.
MessageAnswer CKestrelDlg::messageBox(const std::string& message, const std::string& caption,
                                      MessageButtons buttons, MessageIcon icon) {
    if (closing_)
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    if (onGuiThread())
        return showMessageBox(message, caption, buttons, icon);
    // The worker waits for the person; the window's thread never waits for a worker that
    // may be here.
    MessageAnswer answer = MessageAnswer::No;
    // The worker blocks until the box is answered, so capturing answer by reference is valid;
    // calling this from the window's own thread would deadlock, which the check above prevents.
    QMetaObject::invokeMethod(
        this, [&] { answer = showMessageBox(message, caption, buttons, icon); },
        Qt::BlockingQueuedConnection);
    return answer;
}

MessageAnswer CKestrelDlg::showMessageBox(const std::string& message, const std::string& caption,
                                          MessageButtons buttons, MessageIcon icon) {
    // Checked again because closing may begin between posting the call and its running.
    if (closing_)
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    // An options hook answers in place of the real box; it is not told the icon.
    if (options_.answerMessageBox)
        return options_.answerMessageBox(message, caption, buttons);
    QMessageBox::Icon shown = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        shown = QMessageBox::Information;
        break;
    case MessageIcon::Warning:
        shown = QMessageBox::Warning;
        break;
    case MessageIcon::Error:
        shown = QMessageBox::Critical;
        break;
    case MessageIcon::Question:
        shown = QMessageBox::Question;
        break;
    }
    // Owned by the window once it is on screen; before that (a failed start-up) by nobody.
    QMessageBox box(shown, text(caption), text(message),
                    buttons == MessageButtons::Ok ? QMessageBox::Ok
                                                  : QMessageBox::Yes | QMessageBox::No,
                    isVisible() ? this : nullptr);
    // An Ok box returns Ok however it was closed; for a question anything other than Yes, Escape
    // included, counts as No.
    const int result = box.exec();
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void CKestrelDlg::consoleWrite(std::string_view message) {
    // Flushed at once so each message appears in order with other output on stdout.
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fflush(stdout);
}

void CKestrelDlg::setReplayStep(std::function<void()> step) {
    // replayStep_ is read from animation threads, so every read and write takes handOverLock_.
    std::lock_guard guard(handOverLock_);
    replayStep_ = std::move(step);
}

void CKestrelDlg::playShotAnimation(const ShotVector& shot, const SheetState& from) {
    // Without physics there is no animation, and nothing is drawn.
    if (!physics_)
        return;
    ShotAnimationHooks hooks;
    // Each frame is drawn without an aim marker and passes through showFrame, which hands it to
    // the window's thread.
    hooks.drawFrame = [this](const SheetState& frame) { drawRink(frame, kNoAim, kNoAim); };
    hooks.replayNext = [this] {
        // The step is copied under the lock and called outside it, so a step that itself takes the
        // lock cannot deadlock.
        std::function<void()> step;
        {
            std::lock_guard guard(handOverLock_);
            step = replayStep_;
        }
        if (step)
            step();
    };
    // The animation ends at its next frame once shutDown has set closing_.
    hooks.stopRequested = [this] { return closing_.load(); };
    runShotAnimation(*this, *physics_, shot, from, hooks);
}

// ---- drawing ----

void CKestrelDlg::repaintNow() {
    // An animation owns the views while it draws; the next repaint after it shows the rest.
    if (state().animating == 1)
        return;
    // Draws the display state, then the score board, then the texts.
    drawRink(state().displayState(), kNoAim, kNoAim);
    presentScoreBoard();
    exchangeTexts();
}

void CKestrelDlg::drawRink(const SheetState& shown, std::uint16_t aimX, std::uint16_t aimY) {
    // Before startUp has loaded the physics there is no renderer and nothing is drawn.
    if (!renderer_)
        return;
    RinkScene scene;
    scene.state = shown;
    // Any nonzero end leader becomes 1 for the scene.
    scene.endLeader = state().endLeader != 0 ? 1 : 0;
    scene.statusShown = !state().statusText().empty();
    scene.curlChoice = aim_.curlChoice();
    scene.aimX = aimX;
    scene.aimY = aimY;
    showFrame(renderer_->draw(scene));
}

// On the window's thread the frame is shown at once; from other threads it is stored for a single
// posted call.
void CKestrelDlg::showFrame(RinkFrame frame) {
    if (onGuiThread()) {
        presentFrame(frame);
        return;
    }
    {
        std::lock_guard guard(handOverLock_);
        pendingFrame_ = std::move(frame);
    }
    // Frames drawn faster than the screen shows them replace each other; the newest wins.
    if (framePosted_.exchange(true))
        return;
    // The flag is cleared before the frame is taken, so a frame stored afterwards posts a new
    // call; if this call already took that frame, the later one finds nothing and shows nothing.
    // Frames 1, 2 and 3 stored before the call runs show only frame 3.
    QMetaObject::invokeMethod(
        this,
        [this] {
            framePosted_ = false;
            std::optional<RinkFrame> latest;
            {
                std::lock_guard guard(handOverLock_);
                latest.swap(pendingFrame_);
            }
            if (latest)
                presentFrame(*latest);
        },
        Qt::QueuedConnection);
}

// Both views are scaled by the current window scale.
void CKestrelDlg::presentFrame(const RinkFrame& frame) {
    const float scale = state().windowScale();
    viewA_->present(frame.viewA, scale);
    viewB_->present(frame.viewB, scale);
}

// The score board background is re-presented before its cells are refreshed.
void CKestrelDlg::presentScoreBoard() {
    scorePicture_->present(images_.score, state().windowScale());
    refreshScoreBoard();
}

// The end and total cells are recomputed from the displayed state and written back from
// kFirstEndCells onward.
void CKestrelDlg::refreshScoreBoard() {
    ScoreCells cells = state().scoreCells();
    refreshScoreCells(cells, state().displayState());
    // The names belong to whoever starts a game; only the end and total cells are ours.
    for (int i = kFirstEndCells; i < kScoreCellCount; ++i)
        state().setScoreCell(i, cells[static_cast<std::size_t>(i)]);
}

// Copies the status text and every score cell from the state into their labels.
void CKestrelDlg::exchangeTexts() {
    statusLabel_->setText(text(state().statusText()));
    const ScoreCells cells = state().scoreCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        QLabel* cell = cells_[i];
        const QString shown = text(cells[i]);
        cell->setText(shown);
        // A name wider than its cell shows its beginning rather than its middle.
        const bool fits = cell->fontMetrics().horizontalAdvance(shown) <= cell->width();
        cell->setAlignment(Qt::AlignVCenter | (fits ? Qt::AlignHCenter : Qt::AlignLeft));
    }
}

// An unknown key or a control that is not an ImageView gives an empty image, since dynamic_cast of
// null yields null.
QImage CKestrelDlg::shownImage(ControlId view) const {
    if (const auto* picture = dynamic_cast<const ImageView*>(control(id(view))))
        return picture->image();
    return {};
}

// ---- window elements ----

void CKestrelDlg::applyElements() {
    // An empty caption leaves the title as it is.
    const std::string caption = state().caption();
    if (!caption.empty())
        setWindowTitle(text(caption));
    for (ControlId label : kTimeLabels)
        static_cast<QLabel*>(control(id(label)))->setText(text(state().controlText(label)));
    for (ControlId control : kLogicControls)
        controls_.at(id(control))->setEnabled(state().controlEnabled(control));
    for (MenuItem item : kLogicMenuItems) {
        const QList<QAction*> actions = menu(item.menu)->actions();
        // A position past the end of its menu is skipped.
        if (item.position >= actions.size())
            continue;
        QAction* action = actions[item.position];
        // The text changes only when the state holds one for the item; the enabled state is always
        // applied.
        if (const std::optional<std::string> itemText = state().menuItemText(item))
            action->setText(text(*itemText));
        action->setEnabled(state().menuItemEnabled(item));
    }
}

// Returns null for a key that was never registered.
QWidget* CKestrelDlg::control(int control) const {
    const auto it = controls_.find(control);
    return it == controls_.end() ? nullptr : it->second;
}

QAction* CKestrelDlg::menuAction(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* CKestrelDlg::menu(Menu which) const {
    return menus_[static_cast<std::size_t>(which)];
}

// ---- commands ----

void CKestrelDlg::onCommand(int command) {
    // Speed commands are checked first, then scale items, then the fixed commands; any other
    // number is ignored.
    if (speedItemFor(command)) {
        chooseSpeed(command);
        return;
    }
    for (const ScaleItem& item : kScaleItems)
        if (item.command == command) {
            // A nullopt from scaleItemChosen leaves the scale unchanged in changeScale.
            changeScale(scaleItemChosen(state().windowScale(), item.scale));
            return;
        }
    switch (command) {
    case kCommandClose:
        close();
        break;
    case kCommandConsole:
        toggleConsole();
        break;
    case kCommandHelp:
        openHelp();
        break;
    case kCommandAbout:
        showAbout();
        break;
    case kCommandNewGame:
        newGameOrAbort();
        break;
    case kCommandOpenLog:
        openLog();
        break;
    case kCommandNetwork:
        connectOrDisconnect();
        break;
    case kCommandSelectEngine:
        chooseRelayEngine();
        break;
    default:
        break;
    }
}

// command must name a speed item, since chosen is used without a check; both callers pass one.
void CKestrelDlg::chooseSpeed(int command) {
    const SpeedItem* chosen = speedItemFor(command);
    for (const SpeedItem& item : kSpeedItems)
        actions_.at(item.command)->setChecked(item.command == command);
    state().setDrawSpeed(chosen->speed);
    // The stored form is what startUp reads back as an integer at the next start.
    options_.settings.putString("System", "DrawSpeed", chosen->stored);
}

void CKestrelDlg::changeScale(std::optional<float> scale) {
    // A nullopt from the zoom helpers means no change.
    if (!scale)
        return;
    state().setWindowScale(*scale);
    applyWindowScale();
}

void CKestrelDlg::applyWindowScale() {
    const float s = state().windowScale();
    // With the fixed size constraint this also resizes the window.
    client_->setFixedSize(scaledPixels(kClientWidth, s), scaledPixels(kClientHeight, s));

    QFont font = statusLabel_->font();
    // The font height never falls below 1 pixel, whatever the scale.
    font.setPixelSize(std::max(1, scaledPixels(kFontHeight, s)));
    for (QWidget* widget : scaledFontWidgets_)
        widget->setFont(font);

    for (const ControlRect& rect : baseLayout()) {
        QWidget* widget = controls_.at(rect.id);
        const QPoint origin(scaledPixels(rect.x, s), scaledPixels(rect.y, s));
        if (rect.width == 0)
            widget->move(origin);
        else
            widget->setGeometry(
                QRect(origin, QSize(scaledPixels(rect.width, s), scaledPixels(rect.height, s))));
    }
    // The views show their last pictures at the new size until the next drawing.
    viewA_->present(viewA_->image(), s);
    viewB_->present(viewB_->image(), s);
    presentScoreBoard();
}

void CKestrelDlg::openConsole() {
    console_->open();
    // The flag and the menu text change together with the console's visibility.
    state().consoleShown = 1;
    setMenuItemText(kConsoleItem, kConsoleShownText);
}

void CKestrelDlg::toggleConsole() {
    if (!console_)
        return;
    // A hidden console opens; a shown one is released, with the flag and menu text following.
    if (state().consoleShown == 0) {
        openConsole();
        return;
    }
    console_->release();
    state().consoleShown = 0;
    setMenuItemText(kConsoleItem, kConsoleHiddenText);
}

void CKestrelDlg::openHelp() {
    const std::string page = options_.settings.getString("System", kHelpPageKey, KESTREL_HELP_PAGE);
    // An empty page, from the settings or the default, opens nothing.
    if (!page.empty())
        QDesktopServices::openUrl(QUrl(text(page)));
}

void CKestrelDlg::showAbout() {
    CAboutDlg about(this);
    about.exec();
}

// The same item starts a match and, while one runs, aborts it.
void CKestrelDlg::newGameOrAbort() {
    // Without a match controller, before or after start-up, the item does nothing.
    if (!match_)
        return;
    if (state().gameRunning) {
        match_->abortMatch();
        return;
    }
    std::optional<NewGameSettings> chosen;
    // An options hook replaces the dialog and returns the settings or none.
    if (options_.runNewGameDialog) {
        chosen = options_.runNewGameDialog(this);
    } else {
        CNewGameDlg dialog(this, options_.settings);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.newGameSettings();
    }
    if (chosen)
        match_->startMatch(*chosen);
}

void CKestrelDlg::connectOrDisconnect() {
    if (!connection_)
        return;
    // The same item disconnects a connected session and otherwise starts one.
    if (connection_->connected()) {
        connection_->disconnect();
        return;
    }
    // The item is not reachable while a connection is being made: its question is modal.
    if (connection_->running())
        return;
    std::optional<ConnectRequest> request;
    if (options_.runConnectDialog) {
        request = options_.runConnectDialog(this);
    } else {
        // The dialog is told whether the relay engine is in use.
        CConnectDlg dialog(this, options_.settings, relay_ && relay_->inUse());
        if (dialog.exec() == QDialog::Accepted)
            request = dialog.request();
    }
    if (request)
        connection_->connect(std::move(*request));
}

// A failed start is only written to the console; the title and the engine in use stay as they
// were.
void CKestrelDlg::chooseRelayEngine() {
    if (!relay_)
        return;
    std::optional<std::string> chosen;
    if (options_.chooseRelayEngine) {
        chosen = options_.chooseRelayEngine(this);
    } else {
        const QString file = CNewGameDlg::browseForEngine(this);
        if (!file.isEmpty())
            chosen = file.toStdString();
    }
    if (!chosen)
        return;
    std::string error;
    if (!relay_->start(*chosen, error)) {
        // The caption and the engine in use stay as they were.
        consoleWrite(error + "\n");
        return;
    }
    // The title becomes the engine's, and the caption is rebuilt with the current connection
    // state.
    state().setAppTitle(relayTitleOf(*chosen));
    setCaption(ConnectionPresenter::captionFor(state().appTitle(), connection_->connected()));
}

// The default dialog starts in the Log folder under the working directory and lists .ksl files
// read-only.
void CKestrelDlg::openLog() {
    if (!replay_)
        return;
    std::optional<std::filesystem::path> chosen;
    if (options_.chooseLogFile) {
        chosen = options_.chooseLogFile(this);
    } else {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(),
            QString::fromStdString((std::filesystem::current_path() / "Log").string()),
            text("KSL Files (*.ksl)"), nullptr, QFileDialog::ReadOnly);
        if (!file.isEmpty())
            chosen = std::filesystem::path(file.toStdString());
    }
    if (chosen)
        replay_->open(*chosen);
}

// ---- keys and the mouse ----

bool CKestrelDlg::eventFilter(QObject* watched, QEvent* event) {
    // The mouse over the client area and the controls that leave it alone: aiming.
    if (watched == client_) {
        // Mouse events on the client area feed aiming; returning false lets the client handle them
        // as well.
        mouseInput(event);
        return false;
    }
    // Every input event reaches the window's top-level QWindow once before any widget sees
    // it; that is where Enter and the zoom input are taken, and only while no modal dialog
    // is open. Neither is consumed.
    if (watched == windowHandle() && isEnabled() && !QApplication::activeModalWidget())
        windowInput(event);
    // No event is consumed here, so widgets still receive every input.
    return false;
}

// Enter submits the command box; Ctrl with semicolon, minus or 0 zooms in, out or back, but not
// from the keypad; the middle button resets; the wheel zooms in on a positive vertical delta and
// out on any other.
void CKestrelDlg::windowInput(QEvent* event) {
    const float scale = state().windowScale();
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            submitCommand();
            break;
        }
        if (!(key->modifiers() & Qt::ControlModifier) || (key->modifiers() & Qt::KeypadModifier))
            break;
        if (key->key() == Qt::Key_Semicolon)
            changeScale(zoomedIn(scale));
        else if (key->key() == Qt::Key_Minus)
            changeScale(zoomedOut(scale));
        else if (key->key() == Qt::Key_0)
            changeScale(zoomReset(scale));
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            changeScale(middleButtonReset(scale));
        break;
    case QEvent::Wheel:
        changeScale(static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? zoomedIn(scale)
                                                                           : zoomedOut(scale));
        break;
    default:
        break;
    }
}

// ---- aiming and the command box ----

void CKestrelDlg::mouseInput(QEvent* event) {
    // Only press, double click, move and release are aiming input; everything else is ignored.
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is in client_ coordinates, since the event was sent to client_.
    const QPoint at = mouse->position().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A second quick press is a double click here; it aims as a press does.
        if (mouse->button() == Qt::LeftButton)
            aim_.leftButtonDown(at.x(), at.y());
        else if (mouse->button() == Qt::RightButton)
            aim_.rightButton();
        break;
    case QEvent::MouseMove: {
        // A drag counts as left-alone only when the left button alone is held and neither Shift
        // nor Ctrl is down.
        const bool leftAlone = mouse->buttons() == Qt::LeftButton &&
                               !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        aim_.mouseMove(at.x(), at.y(), leftAlone);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton)
            aim_.leftButtonUp(at.x(), at.y());
        break;
    default:
        break;
    }
}

void CKestrelDlg::setCommandText(const std::string& line) {
    commandBox_->setText(text(line));
}

// The current display state is redrawn with the aim marker at x and y.
void CKestrelDlg::drawAim(std::uint16_t x, std::uint16_t y) {
    drawRink(state().displayState(), x, y);
}

// The box is cleared before the text is submitted, so a line the command entry writes back through
// setCommandText is not wiped.
void CKestrelDlg::submitCommand() {
    if (!commandEntry_)
        return;
    const std::string typed = commandBox_->text().toStdString();
    commandBox_->clear();
    commandEntry_->submit(typed);
}

} // namespace kestrel

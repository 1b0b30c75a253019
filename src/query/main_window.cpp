/*
 * Builds and drives the cost-analysis query screen: a fixed-size window of criteria panels whose
 * visibility follows the chosen report and the date settings. Its buttons open dialogs and pickers
 * through the dialog factory and start output through the output runner. Values travel to those
 * windows through exchange() and criteria(); the window sets them before opening a window and
 * reads them back only when that window reports OK or a picked row. The first activation runs the
 * start-up steps once, and a failed launcher check there ends the program at once. state() gathers
 * the screen for the output run, and closing unregisters the program before ending it.
 */
#include "query/main_window.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "platform/ui/fonts.h"
#include "platform/ui/input_hold.h"
#include "platform/ui/form_helpers.h"
#include "platform/ui/key_filters.h"
#include "platform/ui/twips.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_return.h"
#include "platform/values/value_text.h"
#include "query/criteria_from_screen.h"
#include "query/dialog_controls.h"
#include "query/main_window_seams.h"
#include "query/query_criteria.h"
#include "startup/open_program.h"
#include "startup/roc_dates.h"
#include "startup/shared_values.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <exception>
#include <string>

namespace kelvora::query {

namespace {

// Form size (client area), twips.
constexpr int FormWidth = 11910;
constexpr int FormHeight = 8205;

const QColor PanelBack = ui::vbColor(0x00C0C000);   // picture-box panels, check boxes
const QColor CriteriaBlue = ui::vbColor(0x00FF0000); // criteria labels
const QColor ProfitRed = ui::vbColor(0x000000FF);    // profit labels
const QColor OptionPurple = ui::vbColor(0x00800080); // date-option buttons


QFont mingFont(double points, bool bold = false, bool underline = false)
{
    return ui::mingFont(points, bold, underline);
}

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }
// Reads a box's text with blanks trimmed, as values::trimBlanks defines them.
std::string trimmed(const QLineEdit* box) { return values::trimBlanks(s(box->text())); }

void setBackground(QWidget* w, const QColor& colour)
{
    // Both the Window and Button roles get the colour, so frames and check boxes alike take it;
    // autoFillBackground makes the widget actually paint it.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A picture-box panel: no border, the panels' back colour.
QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromUtf8(name));
    f->setFrameShape(QFrame::NoFrame);
    setBackground(f, PanelBack);
    placeTwips(f, left, top, width, height);
    f->show();
    return f;
}

// A three-dimensional panel with its heading centred along the top.
QFrame* headedPanel(QWidget* parent, const char* name, const char* heading, int left, int top,
                    int width, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromUtf8(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setLineWidth(2);
    placeTwips(f, left, top, width, height);
    auto* title = new QLabel(QString::fromUtf8(heading), f);
    title->setFont(mingFont(15.75, true, true));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(title, 0, 90, width, 420);
    title->show();
    f->show();
    return f;
}

// A bold 12-point label on a transparent background, sized to its text.
QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top,
              const QColor& colour)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFont(mingFont(12, true));
    // With a translucent background and no auto fill, the label shows the panel's colour behind
    // its text.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    setTextColour(l, colour);
    placeTwipsSized(l, left, top);
    l->show();
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                   int maxLength)
{
    auto* e = dialogTextBox(parent, name, left, top, width, height, maxLength);
    e->show();
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setFont(mingFont(12, true));
    b->setAutoDefault(false);   // Enter moves on; it never presses a button
    b->setDefault(false);
    placeTwips(b, left, top, width, height);
    b->show();
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setFont(mingFont(12, true));
    setBackground(c, PanelBack);
    setTextColour(c, CriteriaBlue);
    placeTwipsSized(c, left, top);
    // The width adds 4 pixels to the size hint; the height is 330 twips, which at 96 dpi is 330 /
    // 15 = 22 pixels.
    c->resize(c->sizeHint().width() + 4, ui::twipsToPixels(330, ui::screenDpi()));
    c->show();
    return c;
}

QRadioButton* option(QWidget* parent, const char* name, const char* caption, int left, int top,
                     const QColor& colour)
{
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(QString::fromUtf8(name));
    r->setFont(mingFont(12, true));
    setTextColour(r, colour);
    placeTwipsSized(r, left, top);
    r->show();
    return r;
}

// Runs a callback when a widget loses the focus (the boxes' leaving handlers).
class FocusOutHandler : public QObject {
public:
    // The handler is parented to the box, so it is deleted with it.
    FocusOutHandler(QWidget* box, std::function<void()> onLeave)
        : QObject(box), onLeave_(std::move(onLeave))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) onLeave_();
        // Returning false lets the focus-out event still reach the box.
        return false;
    }

private:
    std::function<void()> onLeave_;
};

// Runs one step of an activation; a failing step is skipped.
template <typename F>
void step(F&& f)
{
    // Every exception is swallowed, so one failing step never stops the steps after it.
    try {
        f();
    } catch (...) {
    }
}

bool dateSettingOn()
{
    const auto& sv = startup::shared();
    // A setting counts as on only when its text is exactly "1".
    return sv.UseCompletionDate == "1" || sv.UseDeliveryDate == "1";
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("成本分析一覽表"));
    // Fixed single border, no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    fixClientSizeTwips(this, FormWidth, FormHeight);
    // Controls are built before the handlers are connected, because connectHandlers uses the
    // button groups and controls that buildControls creates.
    buildControls();
    connectHandlers();
    // Key preview: the window sees Esc before the focused control.
    qApp->installEventFilter(this);
    ui::installActivateAfterModal(this);

    // Load: centre, clear every box and list, then wait for the first activation.
    ui::CenterForm(this);
    ui::ClearFormControls(this);
    // The defaults are filled in by the first-activation steps, after this clearing, so the clear
    // cannot wipe them.
    firstActivation_ = true;
}

MainWindow::~MainWindow()
{
    // The qApp check covers a window destroyed after the application object.
    if (qApp) qApp->removeEventFilter(this);
}

void MainWindow::buildControls()
{
    // --- Top and bottom ------------------------------------------------------
    c_.Toolbar1 = new QToolBar(this);
    c_.Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    c_.Toolbar1->setMovable(false);
    c_.Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    c_.Toolbar1->setFont(mingFont(9));
    QAction* exitAction = c_.Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                                 QStringLiteral("   離開   "));
    // The action's data, not its padded caption, is the key that toolbarButtonClicked matches.
    exitAction->setData(QStringLiteral("exit"));
    exitAction->setToolTip(QStringLiteral("離開"));
    exitAction->setObjectName(QStringLiteral("exit"));
    placeTwips(c_.Toolbar1, 0, 0, FormWidth, 795);
    c_.Toolbar1->show();
    connect(c_.Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* a) { toolbarButtonClicked(a->data().toString()); });

    c_.StatusBar1 = new QStatusBar(this);
    c_.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    c_.StatusBar1->setSizeGripEnabled(false);
    c_.StatusBar1->setFont(mingFont(10));
    c_.statusCaption = new QLabel(QStringLiteral("系統日期"));
    // The date is set once, when the window is built, and is not refreshed afterwards.
    c_.statusDate = new QLabel(q(startup::rocDateText(os::clock().today())));
    c_.StatusBar1->addWidget(c_.statusCaption);
    c_.StatusBar1->addWidget(c_.statusDate, 1);
    placeTwips(c_.StatusBar1, 0, FormHeight - 300, FormWidth, 300);
    c_.StatusBar1->show();

    // --- Frame1 and the report choices ---------------------------------------
    c_.Frame1 = new QFrame(this);
    c_.Frame1->setObjectName(QStringLiteral("Frame1"));
    c_.Frame1->setFrameShape(QFrame::Box);
    c_.Frame1->setFrameShadow(QFrame::Sunken);
    placeTwips(c_.Frame1, 60, 840, 10275, 7000);
    c_.Frame1->show();

    c_.SSPanel11 = headedPanel(c_.Frame1, "SSPanel11", "選擇條件", 1320, 660, 7635, 1515);
    choiceGroup_ = new QButtonGroup(this);
    // Each index is both the button's id in choiceGroup_ and its slot in sopt查詢條件, so ids 0 to 5
    // match the range check in reportChoiceClicked; index 0 stands third on screen.
    struct ChoicePlace { int index; const char* caption; int left, top; };
    const ChoicePlace choices[] = {
        {1, "成本分析1", 780, 540},    {2, "成本分析2", 3060, 540},
        {0, "年度成本分析", 5340, 540}, {3, "成本分析總表", 780, 960},
        {4, "成本分析簡表", 3060, 960}, {5, "相同品名成本", 5340, 960},
    };
    for (const auto& ch : choices) {
        const std::string name = "sopt查詢條件(" + std::to_string(ch.index) + ")";
        auto* r = option(c_.SSPanel11, name.c_str(), ch.caption, ch.left, ch.top, Qt::black);
        c_.sopt查詢條件[static_cast<std::size_t>(ch.index)] = r;
        choiceGroup_->addButton(r, ch.index);
    }

    // --- SSPanel10: the criteria ---------------------------------------------
    c_.SSPanel10 = headedPanel(c_.Frame1, "SSPanel10", "條件設定", 1320, 2400, 7635, 4155);
    QWidget* p10 = c_.SSPanel10;

    c_.pic3 = panel(p10, "pic3", 420, 660, 3855, 495);
    c_.lbl日期 = label(c_.pic3, "lbl日期", "工單日期:", 60, 120, CriteriaBlue);
    c_.txt日期_起 = textBox(c_.pic3, "txt日期_起", 1260, 60, 975, 375, 7);
    label(c_.pic3, "", "～", 2270, 120, CriteriaBlue);
    c_.txt日期_末 = textBox(c_.pic3, "txt日期_末", 2580, 60, 975, 375, 7);
    c_.scmd工單單號 = button(c_.pic3, "scmd工單單號", "", 3600, 60, 135, 375);
    // A thin red marker that updateRangeMarker shows when a work-order range is set.
    c_.lne單號 = new QFrame(c_.pic3);
    c_.lne單號->setObjectName(QStringLiteral("lne單號"));
    c_.lne單號->setFrameShape(QFrame::NoFrame);
    setBackground(c_.lne單號, Qt::red);
    // The marker is 3 pixels wide and starts one pixel left of 3780 twips, so it is centred there;
    // at 96 dpi that is x = 252 - 1 = 251.
    c_.lne單號->setGeometry(ui::twipsToPixels(3780, ui::screenDpi()) - 1,
                            ui::twipsToPixels(120, ui::screenDpi()), 3,
                            ui::twipsToPixels(240, ui::screenDpi()));
    c_.lne單號->hide();

    // pic4 stands exactly over pic3; reportChoiceClicked shows only one of them, pic4 for Turnover
    // and pic3 otherwise.
    c_.pic4 = panel(p10, "pic4", 420, 660, 3855, 495);
    c_.lbl年度 = label(c_.pic4, "lbl年度", "工單年度:", 60, 120, CriteriaBlue);
    c_.txt年度_起 = textBox(c_.pic4, "txt年度_起", 1260, 60, 555, 375, 3);
    label(c_.pic4, "", "～", 1860, 120, CriteriaBlue);
    c_.txt年度_末 = textBox(c_.pic4, "txt年度_末", 2160, 60, 555, 375, 3);

    c_.lbl客戶 = label(p10, "lbl客戶", "客       戶:", 4320, 780, CriteriaBlue);
    c_.txt客戶代號 = textBox(p10, "txt客戶代號", 5520, 720, 1335, 375, 10);
    c_.scmd客戶代號 = button(p10, "scmd客戶代號", "", 6840, 720, 315, 375);

    c_.txt單號_起 = textBox(p10, "txt單號_起", 4920, 60, 1275, 375, 10);
    c_.txt單號_末 = textBox(p10, "txt單號_末", 6240, 60, 1275, 375, 10);
    // The work-order range boxes and the amount box stay hidden. They are set through the
    // work-order range and gross-profit dialogs, and state() still reads them.
    c_.txt單號_起->hide();
    c_.txt單號_末->hide();
    c_.chk毛利金額 = checkBox(p10, "chk毛利金額", "毛利金額", 6240, 420);
    c_.chk毛利金額->hide();

    c_.pic1 = panel(p10, "pic1", 420, 1200, 6795, 1635);
    label(c_.pic1, "", "產品編號:", 60, 120, CriteriaBlue);
    c_.txt產品編號[0] = textBox(c_.pic1, "txt產品編號(0)", 1260, 60, 2295, 375, 15);
    label(c_.pic1, "", "～", 3600, 120, CriteriaBlue);
    c_.txt產品編號[1] = textBox(c_.pic1, "txt產品編號(1)", 3900, 60, 2295, 375, 15);
    label(c_.pic1, "", "品名客單:", 60, 660, CriteriaBlue);
    c_.txt品名 = textBox(c_.pic1, "txt品名", 1260, 600, 2295, 375, 20);

    c_.pic2 = panel(c_.pic1, "pic2", 60, 1080, 3795, 555);
    c_.lbl毛利 = label(c_.pic2, "lbl毛利", "毛  利  ％:", 0, 120, ProfitRed);
    c_.txt百分比[0] = textBox(c_.pic2, "txt百分比(0)", 1200, 60, 975, 375, 7);
    label(c_.pic2, "", "～", 2210, 120, ProfitRed);
    c_.txt百分比[1] = textBox(c_.pic2, "txt百分比(1)", 2520, 60, 975, 375, 7);
    c_.txt百分比[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c_.txt百分比[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c_.scmd毛利 = button(c_.pic2, "scmd毛利", "", 3540, 60, 135, 375);

    c_.pic明細1 = panel(c_.pic1, "pic明細1", 3900, 480, 2895, 615);
    c_.lbl業務員 = label(c_.pic明細1, "lbl業務員", "業  務  員:", 0, 180, CriteriaBlue);
    c_.txt業務員 = textBox(c_.pic明細1, "txt業務員", 1200, 120, 1335, 375, 10);
    c_.scmd業務員 = button(c_.pic明細1, "scmd業務員", "", 2520, 120, 315, 375);

    c_.pic5 = panel(c_.pic1, "pic5", 3900, 1020, 2895, 615);
    label(c_.pic5, "", "發票號碼:", 0, 180, CriteriaBlue);
    c_.txt發票號碼 = textBox(c_.pic5, "txt發票號碼", 1200, 120, 1635, 375, 15);

    c_.chk選項 = checkBox(p10, "chk選項", "選項", 480, 2940);

    c_.pic明細 = panel(p10, "pic明細", 1680, 2880, 5895, 1215);
    c_.pic資料來源 = panel(c_.pic明細, "pic資料來源", 0, 0, 3540, 420);
    QLabel* sourceCaption = label(c_.pic資料來源, "", "資料來源:", 0, 60, CriteriaBlue);
    // Index 1 is the work-order date and index 0 the closing date; the ids in dateOptionGroup_ are
    // the same indices, and index 1 starts checked.
    c_.opt選擇[1] = option(c_.pic資料來源, "opt選擇(1)", "工單日", 1140, -60, OptionPurple);
    c_.opt選擇[0] = option(c_.pic資料來源, "opt選擇(0)", "結案日", 2340, -60, OptionPurple);
    // The buttons stand 60 twips above the panel's top; tall enough that
    // their caption, drawn in the middle, shares the line of "資料來源:"
    // and the part cut off by the panel's edge is empty.
    for (QRadioButton* r : c_.opt選擇)
        r->resize(r->width(), 2 * (sourceCaption->geometry().center().y() - r->y()) + 1);
    dateOptionGroup_ = new QButtonGroup(this);
    dateOptionGroup_->addButton(c_.opt選擇[0], 0);
    dateOptionGroup_->addButton(c_.opt選擇[1], 1);
    c_.opt選擇[1]->setChecked(true);
    c_.lbl類別 = label(c_.pic明細, "lbl類別", "類別:", 3660, 60, CriteriaBlue);
    c_.cbo種類 = new QComboBox(c_.pic明細);
    c_.cbo種類->setObjectName(QStringLiteral("cbo種類"));
    c_.cbo種類->setEditable(true);
    c_.cbo種類->setInsertPolicy(QComboBox::NoInsert);   // typed text stays a filter, not an item
    c_.cbo種類->setFont(mingFont(12));
    placeTwips(c_.cbo種類, 4320, 0, 1455, 360);
    c_.cbo種類->show();
    // Several check boxes share places: 依業務跳頁 with 印分項成本, and 印備註 with 不印成本單價. reportChoiceClicked
    // shows at most one box of each pair.
    c_.chk依業務跳頁 = checkBox(c_.pic明細, "chk依業務跳頁", "依業務跳頁", 0, 420);
    c_.chk印分項成本 = checkBox(c_.pic明細, "chk印分項成本", "印分項成本", 0, 420);
    c_.chk不印公司名稱 = checkBox(c_.pic明細, "chk不印公司名稱", "不印公司名", 1620, 420);
    c_.chk印備註 = checkBox(c_.pic明細, "chk印備註", "印備註", 3240, 420);
    c_.chk不印成本單價 = checkBox(c_.pic明細, "chk不印成本單價", "不印成本單價", 3240, 420);
    c_.chk不印發票 = checkBox(c_.pic明細, "chk不印發票", "不印發票", 4380, 420);
    c_.chk只印已完工 = checkBox(c_.pic明細, "chk只印已完工", "只印已完工", 0, 780);
    c_.chk只印負數 = checkBox(c_.pic明細, "chk只印負數", "只印負數", 1620, 780);
    c_.chk只印正數 = checkBox(c_.pic明細, "chk只印正數", "只印正數", 3240, 780);
    // The detail panel stays hidden until 選項 is ticked.
    c_.pic明細->hide();

    // --- The four buttons down the right side --------------------------------
    c_.ssc列印 = button(this, "ssc列印", "列印", 10500, 1440, 1215, 885);
    c_.ssc預覽列印 = button(this, "ssc預覽列印", "預覽列印", 10500, 2700, 1215, 885);
    c_.ssc轉Excel檔 = button(this, "ssc轉Excel檔", "轉Excel檔", 10500, 3960, 1215, 885);
    c_.ssc回前畫面_列印 = button(this, "ssc回前畫面_列印", "離　　開", 10500, 5220, 1215, 885);

    // --- Key handling of the boxes ------------------------------------------
    for (QLineEdit* box : {c_.txt客戶代號, c_.txt業務員, c_.txt品名, c_.txt發票號碼,
                           c_.txt產品編號[0], c_.txt產品編號[1], c_.txt日期_起, c_.txt日期_末,
                           c_.txt年度_起, c_.txt年度_末, c_.txt單號_起, c_.txt單號_末})
        ui::installSelectAllOnFocus(box);
    for (QLineEdit* box : {c_.txt日期_起, c_.txt日期_末}) {
        ui::installKeyFilter(box, 1);
        // On leaving a date box, its text is completed by PadRocDate; the lambda captures only the
        // box.
        new FocusOutHandler(box, [box] { startup::PadRocDate(box, 0); });
    }
    for (QLineEdit* box : {c_.txt年度_起, c_.txt年度_末}) {
        ui::installKeyFilter(box, 1);
        // The year boxes are reformatted on leaving, the same way formatYearBoxes does it.
        new FocusOutHandler(box, [box] { box->setText(q(formatYearText(s(box->text())))); });
    }
    for (QLineEdit* box : {c_.txt單號_起, c_.txt單號_末}) ui::installUpperCase(box);
    for (QLineEdit* box : c_.txt百分比) ui::installKeyFilter(box, 3);
    ui::installEnterMovesFocusOnChildren(this);
    // The window sees every Enter first, so on a button too it moves on.
    for (QPushButton* b : findChildren<QPushButton*>()) ui::installEnterMovesFocus(b);
}

void MainWindow::connectHandlers()
{
    // idClicked fires only on user clicks, not on setChecked, which is why the code calls
    // reportChoiceClicked and dateOptionClicked directly when it changes a choice itself.
    connect(choiceGroup_, &QButtonGroup::idClicked, this, [this](int id) { reportChoiceClicked(id); });
    connect(dateOptionGroup_, &QButtonGroup::idClicked, this, [this](int id) { dateOptionClicked(id); });
    connect(c_.chk選項, &QCheckBox::clicked, this, [this] { optionsClicked(); });
    connect(c_.chk毛利金額, &QCheckBox::clicked, this, [this] { profitAmountClicked(); });
    connect(c_.chk只印負數, &QCheckBox::clicked, this, [this] { onlyNegativeClicked(); });
    connect(c_.chk只印正數, &QCheckBox::clicked, this, [this] { onlyPositiveClicked(); });
    // textChanged also fires on setText, so the marker follows the dialog's results and the
    // defaults set on first activation.
    connect(c_.txt單號_起, &QLineEdit::textChanged, this, [this] { updateRangeMarker(); });
    connect(c_.txt單號_末, &QLineEdit::textChanged, this, [this] { updateRangeMarker(); });
    connect(c_.scmd工單單號, &QPushButton::clicked, this, [this] { workOrderRangeClicked(); });
    connect(c_.scmd毛利, &QPushButton::clicked, this, [this] { grossProfitClicked(); });
    connect(c_.scmd客戶代號, &QPushButton::clicked, this, [this] { customerPickerClicked(); });
    connect(c_.scmd業務員, &QPushButton::clicked, this, [this] { salespersonPickerClicked(); });
    connect(c_.ssc列印, &QPushButton::clicked, this, [this] { printClicked(); });
    connect(c_.ssc預覽列印, &QPushButton::clicked, this, [this] { previewClicked(); });
    connect(c_.ssc轉Excel檔, &QPushButton::clicked, this, [this] { excelClicked(); });
    connect(c_.ssc回前畫面_列印, &QPushButton::clicked, this, [this] { leaveClicked(); });
}

// --- Activation ---------------------------------------------------------------

bool MainWindow::event(QEvent* e)
{
    const bool result = QWidget::event(e);
    // The base handler runs first; activate then handles every activation, although only the first
    // one runs the start-up steps.
    if (e->type() == QEvent::WindowActivate) activate();
    return result;
}

void MainWindow::activate()
{
    // After the program has ended, or while an activation is still running, nothing happens.
    if (activating_ || ended_) return;
    activating_ = true;
    // Where the user left the focus (or where a handler put it after a
    // modal window): the window's own focus control. The application's
    // focus widget is still empty while the window becomes active.
    QPointer<QWidget> focus = focusWidget();
    {
        ui::WaitCursor wait;
        // Nothing typed or clicked during the activation reaches the window.
        // It is not disabled for that: disabling would throw the focus away
        // and cancel a click whose press came before the activation.
        ui::InputHold hold(this);
        if (firstActivation_) {
            firstActivation_ = false;
            firstActivationSteps();
            focus = nullptr;   // the first activation puts the focus itself
        }
    }
    // The saved focus is put back only when it still belongs to this window and can take the
    // focus; a control that a step hid or disabled is skipped.
    if (!ended_ && focus && focusWidget() != focus && focus->window() == this && focus->isEnabled()
        && focus->isVisible())
        focus->setFocus();
    activating_ = false;
}

void MainWindow::firstActivationSteps()
{
    auto& sv = startup::shared();
    // One launcher test: its answer decides both the record and the end.
    bool launcherRuns = false;
    // If the check throws, launcherRuns stays false, so the program is recorded that way and ends
    // below.
    step([&] { launcherRuns = os::launcherCheck().exists(sv.LauncherWindow); });
    step([&] {
        sv.MainWindowHandle = os::currentProcessHandle();
        startup::RegisterOpenProgram(sv.WorkstationId, launcherRuns, sv.MainWindowHandle,
                                     sv.ProgramTitle);
    });
    // Without the launcher, the program ends before any default is filled in.
    if (!launcherRuns) {
        endProgram(true);
        return;
    }

    // This is a direct call because setting a button in code does not emit idClicked.
    step([this] { reportChoiceClicked(choice::CostList1); });

    const QDate today = os::clock().today();
    step([&] {
        const std::string rocToday = startup::rocDate(today);
        c_.txt產品編號[1]->setText(QString::fromLatin1(FifteenZ));
        // The start box gets the first five characters of today's ROC date followed by "01"; the
        // end box gets rocMonthEnd of today.
        c_.txt日期_起->setText(q(rocToday.substr(0, 5) + "01"));
        c_.txt日期_末->setText(q(startup::rocMonthEnd(today)));
        c_.txt單號_末->setText(QString::fromLatin1(TenZ));
    });
    step([&] {
        // The start year is 1460 days back (4 × 365), less 1911, formatted to three digits through
        // "000"; the end year is the first three characters of today's ROC date.
        const QDate past = today.addDays(-1460);
        c_.txt年度_起->setText(q(values::formatNumber(past.year() - 1911, "000")));
        c_.txt年度_末->setText(q(startup::rocDate(today).substr(0, 3)));
    });
    step([&] {
        // The captions name the column the selection uses: FDATE wins when
        // both settings are on.
        if (sv.UseCompletionDate == "1") {
            c_.lbl日期->setText(QStringLiteral("完工日期:"));
            c_.lbl年度->setText(QStringLiteral("完工年度:"));
        } else if (sv.UseDeliveryDate == "1") {
            c_.lbl日期->setText(QStringLiteral("送貨日期:"));
            c_.lbl年度->setText(QStringLiteral("送貨年度:"));
        }
        // With either date setting on, the source choice and the only-completed box are hidden,
        // and reportChoiceClicked does not show them again.
        if (dateSettingOn()) {
            c_.chk只印已完工->hide();
            c_.pic資料來源->hide();
        }
        c_.lbl日期->adjustSize();
        c_.lbl年度->adjustSize();
    });
    step([this] {
        c_.txt百分比[0]->clear();
        c_.txt百分比[1]->clear();
    });
    step([this] { loadCategoryList(); });
    step([this] {
        c_.txt日期_起->setFocus();
        ui::SelectAllText(c_.txt日期_起);
    });
    step([&] {
        // Only the salesperson's label, box and button are hidden. reportChoiceClicked later shows
        // their panel pic明細1 but not the controls themselves, so they stay hidden.
        if (sv.ownRecordsOnly()) {
            c_.lbl業務員->hide();
            c_.txt業務員->hide();
            c_.scmd業務員->hide();
        }
    });
}

void MainWindow::loadCategoryList()
{
    ui::WaitCursor wait;
    // The empty first item stands for every category; it is there even when
    // the database cannot be opened.
    c_.cbo種類->clear();
    c_.cbo種類->addItem(QString());
    // Items added before a failure stay in the list, after the empty first one.
    try {
        db::Connection connection(startup::shared().ConnectionString);
        db::Recordset rs = connection.query(
            "select * from [PHRASE] where KIND = 'Q-工單類別' and ITEM = '類別' order by ID");
        // Each item keeps the bytes its kind was stored with, for the query.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const db::Value kind = rs.field("DESC").trimmedBlanks();
            // The item's data holds the stored bytes, and state() reads those for a kind picked
            // from the list.
            c_.cbo種類->addItem(q(kind.toText()), QByteArray::fromStdString(kind.toStoredText()));
        }
        c_.cbo種類->setCurrentIndex(0);
    } catch (...) {
        // The hourglass is restored before the message, so the message is not shown under it.
        wait.restore();
        ui::UserMessages::current().show(failures::currentFailureText(), ui::MessageIcon::Critical,
                                         QStringLiteral("取得所有類別資料錯誤"));
    }
}

// --- Report choice and date option ---------------------------------------------

void MainWindow::reportChoiceClicked(int i)
{
    // Out-of-range choices are ignored, which keeps the array index valid.
    if (i < 0 || i > 5) return;
    c_.sopt查詢條件[static_cast<std::size_t>(i)]->setChecked(true);
    criteria().ReportChoice = i;
    const bool dateSetting = dateSettingOn();

    // Turnover shows the year panel pic4; every other choice shows the date panel pic3.
    c_.pic3->setVisible(i != choice::Turnover);
    c_.pic4->setVisible(i == choice::Turnover);
    c_.pic1->setVisible(true);
    if (!dateSetting) {
        c_.pic資料來源->setVisible(true);
        c_.chk只印已完工->setVisible(true);
    }
    if (i == choice::Summary) {
        c_.pic資料來源->setVisible(false);
        c_.chk只印已完工->setVisible(false);
        c_.pic明細1->setVisible(false);
    } else {
        // With a date setting on, the detail panel keeps whatever visibility it already had.
        if (!dateSetting) c_.pic明細->setVisible(c_.chk選項->isChecked());
        // The salesperson box filters every choice that shows it, so it comes
        // back whatever the date settings.
        c_.pic明細1->setVisible(true);
    }
    c_.chk印分項成本->setVisible(false);
    if (i == choice::Summary) {
        c_.pic1->setVisible(false);
        c_.chk印分項成本->setVisible(true);
        // Summary forces the work-order date. Because setChecked emits no click, dateOptionClicked
        // is called directly so that its captions and visibility rules run.
        if (!dateSetting) {
            c_.opt選擇[1]->setChecked(true);
            dateOptionClicked(1);
        }
    }
    if (i == choice::Turnover) {
        c_.pic1->setVisible(false);
        c_.chk只印已完工->setVisible(false);
        c_.pic明細1->setVisible(false);
    }
    c_.pic2->setVisible(i != choice::SameProduct);
    c_.pic5->setVisible(i != choice::SameProduct);
    // Excel output is enabled only for CostList1, CostList2 and Brief.
    c_.ssc轉Excel檔->setEnabled(i == choice::CostList1 || i == choice::CostList2 || i == choice::Brief);
    c_.chk印備註->setVisible(i == choice::CostList1);
    c_.chk不印發票->setVisible(i == choice::CostList1);
    c_.chk依業務跳頁->setVisible(i == choice::CostList1);
    c_.chk不印成本單價->setVisible(i == choice::CostList2);
    // The sign switches follow pic2's own setting, not whether it shows.
    const bool profitPanel = !c_.pic2->isHidden();
    c_.chk只印負數->setVisible(profitPanel);
    c_.chk只印正數->setVisible(profitPanel);
    showDateOptionCaptions();
}

void MainWindow::dateOptionClicked(int k)
{
    if (k != 0 && k != 1) return;
    c_.opt選擇[static_cast<std::size_t>(k)]->setChecked(true);
    showDateOptionCaptions();
    // For Turnover the only-completed box stays as reportChoiceClicked left it, hidden.
    if (c_.sopt查詢條件[choice::Turnover]->isChecked()) return;
    if (k == 1) {
        c_.chk只印已完工->setVisible(true);
    } else {
        // Choosing the closing date also unticks the box, so a hidden box cannot filter the
        // report.
        c_.chk只印已完工->setChecked(false);
        c_.chk只印已完工->setVisible(false);
    }
}

void MainWindow::showDateOptionCaptions()
{
    // Both captions, whichever panel shows: a caption hidden while the other
    // period is chosen must name the right column when it shows again.
    if (dateSettingOn()) return;
    const bool closingDate = c_.opt選擇[0]->isChecked();
    c_.lbl日期->setText(closingDate ? QStringLiteral("結案日期:") : QStringLiteral("工單日期:"));
    c_.lbl年度->setText(closingDate ? QStringLiteral("結案年度:") : QStringLiteral("工單年度:"));
    c_.lbl日期->adjustSize();
    c_.lbl年度->adjustSize();
}

void MainWindow::optionsClicked() { c_.pic明細->setVisible(c_.chk選項->isChecked()); }

// --- Profit switches -------------------------------------------------------------

void MainWindow::profitAmountClicked()
{
    // The label follows the box, both on a click and after the gross-profit dialog.
    c_.lbl毛利->setText(c_.chk毛利金額->isChecked() ? QStringLiteral("毛利金額:")
                                                   : QStringLiteral("毛  利  ％:"));
    c_.lbl毛利->adjustSize();
}

void MainWindow::onlyNegativeClicked()
{
    // The two sign boxes exclude each other: ticking one unticks the other, and the profit range
    // is then rewritten.
    if (c_.chk只印負數->isChecked()) c_.chk只印正數->setChecked(false);
    setProfitRangeBySign();
}

void MainWindow::onlyPositiveClicked()
{
    if (c_.chk只印正數->isChecked()) c_.chk只印負數->setChecked(false);
    setProfitRangeBySign();
}

void MainWindow::setProfitRangeBySign()
{
    // Worked example: only negative gives -999999 to 0, only positive gives 0 to 999999, and
    // neither clears both bounds.
    if (c_.chk只印負數->isChecked()) {
        c_.txt百分比[0]->setText(QStringLiteral("-999999"));
        c_.txt百分比[1]->setText(QStringLiteral("0"));
    } else if (c_.chk只印正數->isChecked()) {
        c_.txt百分比[0]->setText(QStringLiteral("0"));
        c_.txt百分比[1]->setText(QStringLiteral("999999"));
    } else {
        c_.txt百分比[0]->clear();
        c_.txt百分比[1]->clear();
    }
}

void MainWindow::updateRangeMarker()
{
    const std::string from = trimmed(c_.txt單號_起);
    const std::string to = trimmed(c_.txt單號_末);
    // Worked example: "" to "" or "" to TenZ counts as the whole range, so the marker hides; any
    // text in the start box shows it.
    const bool wholeRange = from.empty() && (to.empty() || to == TenZ);
    c_.lne單號->setVisible(!wholeRange);
}

// --- Dialogs and pickers -----------------------------------------------------------

void MainWindow::workOrderRangeClicked()
{
    DialogFactory* factory = dialogFactory();
    if (!factory) return;
    auto& cr = criteria();
    auto& ex = exchange();
    // The range travels to the dialog and back in the CustomerFilter and SalespersonFilter fields
    // of criteria().
    cr.CustomerFilter = trimmed(c_.txt單號_起);
    cr.SalespersonFilter = trimmed(c_.txt單號_末);
    ex.DialogOK = false;
    factory->openWorkOrderRange(this);
    // Only an OK close writes the dialog's range back into the hidden boxes; their textChanged
    // signals then update the marker.
    if (ex.DialogOK) {
        c_.txt單號_起->setText(q(cr.CustomerFilter));
        c_.txt單號_末->setText(q(cr.SalespersonFilter));
    }
}

void MainWindow::grossProfitClicked()
{
    DialogFactory* factory = dialogFactory();
    if (!factory) return;
    auto& ex = exchange();
    ex.DialogProfitAmount = c_.chk毛利金額->isChecked() ? 1 : 0;
    ex.DialogOK = false;
    factory->openGrossProfit(this);
    if (ex.DialogOK) {
        c_.chk毛利金額->setChecked(ex.DialogProfitAmount != 0);
        // The label is refreshed and the focus is moved to the lower profit bound only when the
        // dialog closed with OK.
        profitAmountClicked();
        c_.txt百分比[0]->setFocus();
    }
}

void MainWindow::customerPickerClicked()
{
    DialogFactory* factory = dialogFactory();
    if (!factory) return;
    auto& ex = exchange();
    // PickerOwnOnly is set only when the setting asks for it, and it is reset once the picker
    // closes, so it cannot carry over to a later pick.
    if (startup::shared().customerPickerOwnOnly()) ex.PickerOwnOnly = true;
    ex.PickerFilter = values::trimBlanks(pickedCustomer_.textFor(c_.txt客戶代號->text()));
    ex.clearPickerRow();
    factory->openCustomerPicker(this);
    ex.PickerOwnOnly = false;
    // PickerRow was emptied before the picker opened, so a non-empty first column means a row was
    // picked. Column 1 then goes into the box, and its stored bytes are kept with the shown text.
    if (!values::trimBlanks(ex.PickerRow[0]).empty()) {
        c_.txt客戶代號->setText(q(values::trimBlanks(ex.PickerRow[1])));
        pickedCustomer_.pick(c_.txt客戶代號->text(), values::trimBlanks(ex.PickerStoredRow[1]));
    }
    c_.txt客戶代號->setFocus();
}

void MainWindow::salespersonPickerClicked()
{
    DialogFactory* factory = dialogFactory();
    if (!factory) return;
    auto& ex = exchange();
    ex.PickerFilter = values::trimBlanks(pickedSalesperson_.textFor(c_.txt業務員->text()));
    ex.clearPickerRow();
    factory->openSalespersonPicker(this);
    if (!values::trimBlanks(ex.PickerRow[0]).empty()) {
        c_.txt業務員->setText(q(values::trimBlanks(ex.PickerRow[1])));
        pickedSalesperson_.pick(c_.txt業務員->text(), values::trimBlanks(ex.PickerStoredRow[1]));
    }
    // Whether or not a row was picked, the focus moves on to the 品名 box.
    c_.txt品名->setFocus();
}

// --- Output buttons, leaving ------------------------------------------------------

void MainWindow::runOutput(Output mode)
{
    // One run at a time: a click that arrives while a run is under way (its
    // pending events run) does nothing.
    if (running_) return;
    OutputRunner* runner = outputRunner();
    // The mode is recorded even when there is no runner.
    criteria().OutputMode = mode;
    if (!runner) return;
    running_ = true;
    // The destructor clears running_ when the run returns or throws, so a failed run never blocks
    // later runs.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    runner->runSelectedReport(*this);
}

void MainWindow::printClicked() { runOutput(Output::Print); }
void MainWindow::previewClicked() { runOutput(Output::Preview); }

void MainWindow::excelClicked()
{
    // During a run the click does nothing, not even the permission message.
    if (running_) return;
    if (!startup::shared().mayExportExcel()) {
        ui::UserMessages::current().show(QStringLiteral("您的權限不可以轉Excel！"),
                                         ui::MessageIcon::Exclamation, QStringLiteral("警告"));
        return;
    }
    runOutput(Output::Excel);
}

void MainWindow::leaveClicked() { close(); }

void MainWindow::toolbarButtonClicked(const QString& key)
{
    if (key == QLatin1String("exit")) close();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Only the first close unregisters the program; after endProgram has run, the close is simply
    // accepted.
    if (!ended_) {
        const auto& sv = startup::shared();
        step([&] { startup::UnregisterOpenProgram(sv.WorkstationId, sv.ProgramTitle, false); });
        endProgram(false);
    }
    e->accept();
}

void MainWindow::endProgram(bool atOnce)
{
    // ended_ is set first, so activate and the key filter stop working before the end runs.
    ended_ = true;
    // When a programEnd_ callback is set, it replaces the default end entirely.
    if (programEnd_) {
        programEnd_(atOnce);
        return;
    }
    if (atOnce) hide();
    // Leaves every event loop, the nested ones of modal windows included; the
    // queued call covers an end requested before the main loop runs.
    QCoreApplication::exit(0);
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && !ended_) {
        auto* key = static_cast<QKeyEvent*>(e);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only widgets of this window count, so Esc inside a modal dialog goes to that dialog;
        // while the window is disabled, Esc does nothing here.
        if (key->key() == Qt::Key_Escape && widget && widget->window() == this && isEnabled()) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// --- What the output run reads ------------------------------------------------------

ScreenState MainWindow::state() const
{
    ScreenState st;
    // checkedId() is -1 when no button is checked, and the last choice stored in criteria() is
    // used instead.
    st.reportChoice = choiceGroup_->checkedId() >= 0 ? choiceGroup_->checkedId() : criteria().ReportChoice;
    st.customer = pickedCustomer_.textFor(c_.txt客戶代號->text());
    st.salesperson = pickedSalesperson_.textFor(c_.txt業務員->text());
    st.item = s(c_.txt品名->text());
    st.invoice = s(c_.txt發票號碼->text());
    st.codeFrom = s(c_.txt產品編號[0]->text());
    st.codeTo = s(c_.txt產品編號[1]->text());
    st.profitFrom = s(c_.txt百分比[0]->text());
    st.profitTo = s(c_.txt百分比[1]->text());
    st.poFrom = s(c_.txt單號_起->text());
    st.poTo = s(c_.txt單號_末->text());
    // A kind picked from the list is looked up by its stored bytes (an older
    // program may have written it in Big5); a kind typed, as typed.
    const int kind = c_.cbo種類->currentIndex();
    // Worked example: the empty first item carries no data, so picking it yields an empty kind,
    // which stands for every category.
    if (kind >= 0 && c_.cbo種類->currentText() == c_.cbo種類->itemText(kind))
        st.kind = c_.cbo種類->itemData(kind).toByteArray().toStdString();
    else
        st.kind = s(c_.cbo種類->currentText());
    st.dateFrom = s(c_.txt日期_起->text());
    st.dateTo = s(c_.txt日期_末->text());
    st.yearFrom = s(c_.txt年度_起->text());
    st.yearTo = s(c_.txt年度_末->text());
    st.closingDate = c_.opt選擇[0]->isChecked();
    st.workOrderDate = c_.opt選擇[1]->isChecked();
    st.profitAsAmount = c_.chk毛利金額->isChecked();
    st.onlyCompleted = c_.chk只印已完工->isChecked();
    st.noCompanyName = c_.chk不印公司名稱->isChecked();
    st.printRemarks = c_.chk印備註->isChecked();
    st.noInvoice = c_.chk不印發票->isChecked();
    st.pageBySalesperson = c_.chk依業務跳頁->isChecked();
    st.noCostPrice = c_.chk不印成本單價->isChecked();
    st.splitByCategory = c_.chk印分項成本->isChecked();
    return st;
}

void MainWindow::formatYearBoxes()
{
    // The year boxes are reformatted the same way as when they lose the focus, for callers that
    // read them without a focus change.
    for (QLineEdit* box : {c_.txt年度_起, c_.txt年度_末})
        box->setText(q(formatYearText(s(box->text()))));
}

void MainWindow::focusYearFrom() { c_.txt年度_起->setFocus(); }

}  // namespace kelvora::query

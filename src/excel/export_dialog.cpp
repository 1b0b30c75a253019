#include "excel/export_dialog.h"

#include "excel/table_choice.h"
#include "excel/workbook_path.h"
#include "platform/ui/fonts.h"
#include "platform/ui/form_helpers.h"
#include "platform/ui/twips.h"
#include "platform/ui/user_messages.h"
#include "platform/values/value_text.h"
#include "startup/roc_dates.h"
#include "startup/shared_values.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace kelvora::excel {

namespace {

// Client size of the form, twips.
constexpr int FormWidth = 8955;
constexpr int FormHeight = 3330;
constexpr int StatusBarHeight = 375;


QFont mingFont(double points, bool bold = false)
{
    return ui::mingFont(points, bold);
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(ui::twipsRect(left, top, width, height, ui::screenDpi()));
}

// The path box keeps the caret where it is when it gets the focus: it does
// not select its text, unlike the other text boxes of the program.
class PathBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const int cursor = cursorPosition();
        QLineEdit::focusInEvent(event);
        deselect();
        setCursorPosition(cursor);
    }
};

FileChooser& installedChooser()
{
    static FileChooser chooser;
    return chooser;
}

std::optional<QString> platformChooser(QWidget* parent, const QString& filter, const QString& proposedPath)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // In the folder of the proposed path (the home folder when that is no
    // folder here), its name selected.
    const QFileInfo proposed(proposedPath);
    const QString folder = proposed.absolutePath();
    dialog.setDirectory(!proposedPath.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath());
    if (!proposedPath.isEmpty()) dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front();
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    // Enter does not press a button here: the form has no default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

void setFileChooser(FileChooser chooser) { installedChooser() = std::move(chooser); }

std::string proposedExcelPath(const std::string& excelFolder, const std::string& rocToday,
                              const std::string& excelFileExt)
{
    std::string path = excelFolder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path + "成本分析一覽表" + "-" + rocToday + excelFileExt;
}

QString excelFileFilter(const std::string& excelFileExt)
{
    // One entry, shown with its pattern; the pattern in the parentheses is
    // what the chooser lists.
    const QString ext = QString::fromStdString(excelFileExt);
    return QStringLiteral("Microsoft Excel 資料庫(*") + ext + QStringLiteral(")");
}

ExportDialog::ExportDialog(QWidget* parent, ExportRunner runner) : QDialog(parent), runner_(std::move(runner))
{
    if (!runner_) runner_ = [](ExportState& state) { runChosenExport(state); };
    build();

    // Load: centre, propose the path, the waiting status.
    ui::CenterForm(this);
    const startup::SharedValues& settings = startup::shared();
    c_.txt存放Excel檔路徑->setText(QString::fromStdString(
        proposedExcelPath(settings.ExcelFolder, startup::GetRocToday(), settings.ExcelFileExt)));
    setStatus(kWaitingStatus);
}

void ExportDialog::build()
{
    setObjectName(QStringLiteral("frmKelvora轉Excel"));
    setWindowTitle(QStringLiteral("成本分析一覽表轉Excel"));
    // A fixed tool window: no minimise or maximise button, the close box
    // kept, no taskbar button.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setFixedSize(ui::twipsToPixels(QSize(FormWidth, FormHeight), ui::screenDpi()));

    c_.Picture1 = new QFrame(this);
    c_.Picture1->setObjectName(QStringLiteral("Picture1"));
    c_.Picture1->setFrameShape(QFrame::Panel);
    c_.Picture1->setFrameShadow(QFrame::Sunken);
    place(c_.Picture1, 180, 60, 8595, 495);

    c_.Label2 = new QLabel(QStringLiteral("成本分析一覽表轉成Excel檔格式"), c_.Picture1);
    c_.Label2->setObjectName(QStringLiteral("Label2"));
    c_.Label2->setAlignment(Qt::AlignCenter);
    c_.Label2->setFont(mingFont(12, true));
    place(c_.Label2, 60, 60, 8415, 315);

    // The colon of this caption is an ASCII one.
    c_.Label1_4 = new QLabel(QStringLiteral("請輸入Excel檔存放路徑及檔名:"), this);
    c_.Label1_4->setObjectName(QStringLiteral("Label1_4"));
    c_.Label1_4->setFont(mingFont(12, true));
    {
        QPalette p = c_.Label1_4->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        c_.Label1_4->setPalette(p);
        c_.Label1_4->setAutoFillBackground(false);
    }
    place(c_.Label1_4, 180, 720, 3495, 240);
    c_.Label1_4->adjustSize();   // sized to its text

    c_.txt存放Excel檔路徑 = new PathBox(this);
    c_.txt存放Excel檔路徑->setObjectName(QStringLiteral("txt存放Excel檔路徑"));
    c_.txt存放Excel檔路徑->setFont(mingFont(12));
    place(c_.txt存放Excel檔路徑, 180, 1080, 8235, 360);

    c_.cmd開啟舊資料庫檔案 = button(this, "cmd開啟舊資料庫檔案", "...");
    c_.cmd開啟舊資料庫檔案->setFont(mingFont(12));
    place(c_.cmd開啟舊資料庫檔案, 8400, 1080, 375, 375);

    c_.scmd開始 = button(this, "scmd開始", "開始轉檔");
    place(c_.scmd開始, 4800, 2280, 1695, 615);
    c_.scmd離開 = button(this, "scmd離開", "回前畫面");
    place(c_.scmd離開, 6660, 2280, 1695, 615);

    c_.StatusBar1 = new QStatusBar(this);
    c_.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    c_.StatusBar1->setSizeGripEnabled(false);
    place(c_.StatusBar1, 0, FormHeight - StatusBarHeight, FormWidth, StatusBarHeight);
    c_.statusPanel = new QLabel(c_.StatusBar1);
    c_.statusPanel->setObjectName(QStringLiteral("statusPanel"));
    c_.statusPanel->setFrameShape(QFrame::Panel);
    c_.statusPanel->setFrameShadow(QFrame::Sunken);
    c_.StatusBar1->addWidget(c_.statusPanel, 1);

    connect(c_.cmd開啟舊資料庫檔案, &QPushButton::clicked, this, [this] { browse(); });
    connect(c_.scmd開始, &QPushButton::clicked, this, [this] { startExport(); });
    connect(c_.scmd離開, &QPushButton::clicked, this, [this] { leave(); });
}

void ExportDialog::setStatus(const char* text) { c_.statusPanel->setText(QString::fromUtf8(text)); }

void ExportDialog::browse()
{
    const FileChooser& chooser = installedChooser();
    const QString filter = excelFileFilter(startup::shared().ExcelFileExt);
    std::optional<QString> chosen;
    try {
        // A relative path names a file in the proposed Excel folder, as the
        // export takes it.
        const std::string typed = values::trimBlanks(c_.txt存放Excel檔路徑->text().toStdString());
        const QString proposed = QString::fromStdString(
            typed.empty() ? typed : absoluteWorkbookPath(typed, startup::shared().ExcelFolder));
        chosen = chooser ? chooser(this, filter, proposed) : platformChooser(this, filter, proposed);
    } catch (...) {
        // A failing chooser changes nothing, like a cancelled one.
        chosen.reset();
    }
    if (chosen) c_.txt存放Excel檔路徑->setText(*chosen);
}

void ExportDialog::startExport()
{
    if (exporting_) return;
    const std::string path = values::trimBlanks(c_.txt存放Excel檔路徑->text().toStdString());
    if (path.empty()) {
        ui::UserMessages::current().show(QString::fromUtf8(kEmptyPathMessage), ui::MessageIcon::Critical,
                                         QStringLiteral("訊息"));
        return;
    }
    state_.ExcelFilePath = path;

    exporting_ = true;
    c_.scmd離開->setEnabled(false);
    c_.scmd開始->setEnabled(false);
    setStatus(kExportingStatus);
    try {
        runner_(state_);
    } catch (...) {
        // The table exports report their own failures; nothing may leave the
        // dialog disabled.
    }
    setStatus(kWaitingStatus);
    c_.scmd離開->setEnabled(true);
    c_.scmd開始->setEnabled(true);
    exporting_ = false;
}

void ExportDialog::leave()
{
    if (exporting_) return;
    reject();
}

void ExportDialog::closeEvent(QCloseEvent* event)
{
    if (exporting_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ExportDialog::keyPressEvent(QKeyEvent* event)
{
    // The form has no key handling of its own: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void showExportDialog(QWidget* parent)
{
    ExportDialog dialog(parent);
    dialog.exec();
}

}  // namespace kelvora::excel

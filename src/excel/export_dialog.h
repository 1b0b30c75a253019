#pragma once
// frmKelvora轉Excel, "成本分析一覽表轉Excel": the small modal window in which
// the user names the workbook file and starts the export of the report
// choice selected on the main window. It proposes a path, browses for
// another, refuses an empty one, and runs one export per press of 開始轉檔
// with both buttons disabled (and the close box ignored) while it runs;
// it then enables them again, whatever the outcome, and stays open until
// 回前畫面 or its close box.
//
// Positions and sizes are twips, as the original form gave them; the stated
// form size is the client size.
#include "excel/export_state.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace kelvora::excel {

// The browse dialog: shows a file-open chooser with the one filter given
// ("<description>(<pattern>)"), opened in the folder of the proposed path
// with its file name selected, and returns the chosen path, or nothing
// when the user cancelled or the chooser failed.
using FileChooser =
    std::function<std::optional<QString>(QWidget* parent, const QString& filter, const QString& proposedPath)>;
// Installs the chooser every export dialog uses (tests); empty restores the
// platform's file dialog.
void setFileChooser(FileChooser chooser);

// The proposed workbook path: the Excel folder, "/" when the folder does not
// end in a separator already, "成本分析一覽表-", today's ROC date and the
// launcher's Excel extension (used as given).
std::string proposedExcelPath(const std::string& excelFolder, const std::string& rocToday,
                              const std::string& excelFileExt);
// The browse dialog's one filter entry, "Microsoft Excel 資料庫(*<ext>)",
// listing the names that end in the extension.
QString excelFileFilter(const std::string& excelFileExt);

inline constexpr const char* kWaitingStatus = "請輸入Excel檔存放路徑及檔名!!";
inline constexpr const char* kExportingStatus = "轉檔中請稍候!!";
inline constexpr const char* kEmptyPathMessage = "請先選擇轉好之Excel檔存放路徑及檔名!";

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // What runs one export (by default the table of the main window's report
    // choice, runChosenExport).
    using ExportRunner = std::function<void(ExportState& state)>;

    struct Controls {
        QFrame* Picture1 = nullptr;
        QLabel* Label2 = nullptr;
        QLabel* Label1_4 = nullptr;
        QLineEdit* txt存放Excel檔路徑 = nullptr;
        QPushButton* cmd開啟舊資料庫檔案 = nullptr;
        QPushButton* scmd開始 = nullptr;
        QPushButton* scmd離開 = nullptr;
        QStatusBar* StatusBar1 = nullptr;
        QLabel* statusPanel = nullptr;   // the status bar's first panel
    };

    explicit ExportDialog(QWidget* parent = nullptr, ExportRunner runner = {});

    const Controls& controls() const { return c_; }
    const ExportState& state() const { return state_; }
    bool isExporting() const { return exporting_; }

    // The handlers, as the buttons run them.
    void browse();        // "..."
    void startExport();   // 開始轉檔
    void leave();         // 回前畫面

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void setStatus(const char* text);

    Controls c_;
    ExportState state_;
    ExportRunner runner_;
    bool exporting_ = false;
};

// Shows the dialog modally over `parent` and returns when it has closed.
void showExportDialog(QWidget* parent);

}  // namespace kelvora::excel

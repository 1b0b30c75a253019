#pragma once
// frmKelvora, "成本分析一覽表": the program's one top-level window. The user
// picks one of six report choices, fills the criteria and asks for a
// printout, a preview or a workbook; the window hands over to the output run
// and opens the dialogs and pickers through the seams of
// main_window_seams.h. It owns the program's life: its first activation
// records it as an open program (or ends the program at once when the
// launcher is gone), and closing it removes that record and ends the program.
//
// Positions and sizes are twips, as the original form gave them; the stated
// form size is the client size.
#include "query/picked_name.h"
#include "query/screen_state.h"

#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolBar;

namespace kelvora::query {

class MainWindow : public QWidget, public QueryScreen {
    Q_OBJECT
public:
    // Every named control of the form, for the handlers and for tests.
    struct Controls {
        QToolBar* Toolbar1 = nullptr;
        QStatusBar* StatusBar1 = nullptr;
        QLabel* statusCaption = nullptr;   // "系統日期"
        QLabel* statusDate = nullptr;
        QPushButton* ssc列印 = nullptr;
        QPushButton* ssc預覽列印 = nullptr;
        QPushButton* ssc轉Excel檔 = nullptr;
        QPushButton* ssc回前畫面_列印 = nullptr;
        QFrame* Frame1 = nullptr;
        QFrame* SSPanel11 = nullptr;
        std::array<QRadioButton*, 6> sopt查詢條件{};
        QFrame* SSPanel10 = nullptr;
        QFrame* pic3 = nullptr;
        QLabel* lbl日期 = nullptr;
        QLineEdit* txt日期_起 = nullptr;
        QLineEdit* txt日期_末 = nullptr;
        QPushButton* scmd工單單號 = nullptr;
        QFrame* lne單號 = nullptr;
        QFrame* pic4 = nullptr;
        QLabel* lbl年度 = nullptr;
        QLineEdit* txt年度_起 = nullptr;
        QLineEdit* txt年度_末 = nullptr;
        QLabel* lbl客戶 = nullptr;
        QLineEdit* txt客戶代號 = nullptr;
        QPushButton* scmd客戶代號 = nullptr;
        QLineEdit* txt單號_起 = nullptr;
        QLineEdit* txt單號_末 = nullptr;
        QCheckBox* chk毛利金額 = nullptr;
        QFrame* pic1 = nullptr;
        std::array<QLineEdit*, 2> txt產品編號{};
        QLineEdit* txt品名 = nullptr;
        QFrame* pic2 = nullptr;
        QLabel* lbl毛利 = nullptr;
        std::array<QLineEdit*, 2> txt百分比{};
        QPushButton* scmd毛利 = nullptr;
        QFrame* pic明細1 = nullptr;
        QLabel* lbl業務員 = nullptr;
        QLineEdit* txt業務員 = nullptr;
        QPushButton* scmd業務員 = nullptr;
        QFrame* pic5 = nullptr;
        QLineEdit* txt發票號碼 = nullptr;
        QCheckBox* chk選項 = nullptr;
        QFrame* pic明細 = nullptr;
        QFrame* pic資料來源 = nullptr;
        std::array<QRadioButton*, 2> opt選擇{};
        QLabel* lbl類別 = nullptr;
        QComboBox* cbo種類 = nullptr;
        QCheckBox* chk依業務跳頁 = nullptr;
        QCheckBox* chk印分項成本 = nullptr;
        QCheckBox* chk不印公司名稱 = nullptr;
        QCheckBox* chk印備註 = nullptr;
        QCheckBox* chk不印成本單價 = nullptr;
        QCheckBox* chk不印發票 = nullptr;
        QCheckBox* chk只印已完工 = nullptr;
        QCheckBox* chk只印負數 = nullptr;
        QCheckBox* chk只印正數 = nullptr;
    };

    // How the program ends: `atOnce` when the launcher was gone at the first
    // activation (no unload processing), otherwise after the window removed
    // its open-program record. The default leaves the event loops.
    using ProgramEnd = std::function<void(bool atOnce)>;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    const Controls& controls() const { return c_; }
    void setProgramEnd(ProgramEnd end) { programEnd_ = std::move(end); }
    bool firstActivationPending() const { return firstActivation_; }
    // True once the program was ended (at once or by closing).
    bool ended() const { return ended_; }

    // What happens each time the window becomes active (run by the window's
    // activation; public so tests can run it without a window manager).
    void activate();

    // QueryScreen, for the output run.
    ScreenState state() const override;
    void formatYearBoxes() override;
    void focusYearFrom() override;
    QWidget* dialogParent() override { return this; }

    // The handlers, as the form's events run them.
    void reportChoiceClicked(int index);
    void dateOptionClicked(int index);
    void optionsClicked();
    void profitAmountClicked();
    void onlyNegativeClicked();
    void onlyPositiveClicked();
    void workOrderRangeClicked();
    void grossProfitClicked();
    void customerPickerClicked();
    void salespersonPickerClicked();
    void printClicked();
    void previewClicked();
    void excelClicked();
    void leaveClicked();
    void toolbarButtonClicked(const QString& key);
    void loadCategoryList();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void firstActivationSteps();
    // With neither date setting on, lbl日期 and lbl年度 name the column of
    // the date option in force.
    void showDateOptionCaptions();
    void setProfitRangeBySign();
    void updateRangeMarker();
    void runOutput(Output mode);
    void endProgram(bool atOnce);

    Controls c_;
    PickedName pickedCustomer_;      // txt客戶代號
    PickedName pickedSalesperson_;   // txt業務員
    QButtonGroup* choiceGroup_ = nullptr;
    QButtonGroup* dateOptionGroup_ = nullptr;
    ProgramEnd programEnd_;
    bool firstActivation_ = true;
    bool activating_ = false;
    bool running_ = false;
    bool ended_ = false;
};

}  // namespace kelvora::query

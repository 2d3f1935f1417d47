#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class ClickableLabel;
class DataGrid;
class Database;
class DateBox;
class LazyTree;
class MainFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;

// The alert window: stock alerts, purchase orders with short lines and certificates that
// have come due, each tab read afresh from the database whenever it is shown.
class AlertWindow : public QDialog {
    Q_OBJECT
public:
    explicit AlertWindow(QWidget* parent = nullptr);
    ~AlertWindow() override;

    void OnAlertTabChanged(int tab);
    void OnAlertTreeSelected(QTreeWidgetItem* item);

    void LoadShortageAlertTree();
    void OnShortageTreeSelected(QTreeWidgetItem* item);
    void OnShortageArrivedClicked();

    void OnCertificateTreeSelected(QTreeWidgetItem* item);
    void OnDueCertificateGridRowSelected();
    void OnReplaceCertificatePictureClicked();
    void OnSaveCertificateClicked();
    void OnCertificatePictureClicked();

    // The picture path a save stores: the shown row's, or the file chosen since.
    const QString& certificatePicturePath() const { return picturePath_; }
    // Opens the certificate preview; the preview window unless replaced.
    std::function<void(QWidget*)> openPreview;

private:
    void BuildStockTab(QWidget* page);
    void BuildShortageTab(QWidget* page);
    void BuildCertificateTab(QWidget* page);
    void LoadStockAlertTree();
    void SaveAlertGridWidths();
    void ShowCertificatePicture(const QImage& image);
    int CertificatePosition() const;

    std::unique_ptr<Database> db_;
    QTabWidget* tabs_;
    LazyTree* alertTree_;
    QLabel* alertCaption_;
    DataGrid* alertGrid_;
    QString alertListMode_;  // the layout 高级表格1 shows; empty before the first list
    QString alertWidthSection_;
    LazyTree* shortageTree_;
    QPushButton* arrivedButton_;
    QLabel* shortageCaption_;
    DataGrid* shortageGrid_;
    LazyTree* certificateTree_;
    QLabel* certificateCaption_;
    DataGrid* certificateGrid_;
    ClickableLabel* pictureBox_;
    DateBox* expiryBox_;
    QImage picture_;
    QString picturePath_;
    int certificateIdColumn_ = 3;
};

// Run once when the main window has been made: opens the alert window beside it, without
// blocking it, when the laboratory asks for it and anything is to be reported.
void ShowStartupAlertsIfEnabled(MainFrame& frame);

// The settings menu's "警示窗口": the alert window over `owner`, modal.
void OnAlertWindowMenuSelected(QWidget* owner);

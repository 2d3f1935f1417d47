/*
 * Builds two read-only text dialogs, the version history and the frequent questions. Both
 * constructors pass a heading, a UTF-8 body and a footer to one shared Build helper, then set an
 * initial size and fit the window to the screen.
 */
#include "admin/info_windows.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/globals.h"
#include "ui/window_parts.h"

namespace {

// UTF-8 text, decoded with QString::fromUtf8 in Build.
const char* const kVersionHistory =
    "4.2 版\n"
    "  · 试剂目录：试剂信息、上下限、条形码、拼音检索码和注册证图片；供应商、生产厂家及其证件效期；基础字段。\n"
    "  · 入库、出库、报损按单据和批号记账，库存随每一笔业务变化；入库可以撤消，已记录的业务可以更正。\n"
    "  · 过期、近效期、低于下限、高于上限和零库存提醒，启动时可以打开警示窗口。\n"
    "  · 按消耗、零库存、下限和体检人数生成采购订单，订单审核、打印、导出和转入库。\n"
    "  · 出入库查询、试剂台账、总账，报表打印预览、输出为 PDF 文件和导出 Excel。\n"
    "  · 试剂条码标签打印。\n"
    "  · 用户和功能权限，加盐散列保存的登陆密码，软件使用日志，数据备份与恢复。\n";

const char* const kFaq =
    "问：第一次使用时如何登陆？\n"
    "答：选择用户“管理员”，输入初始登陆密码后登陆；登陆后请在〖用户管理〗窗口修改密码，并为其他使用者建立用户和权限。\n"
    "\n"
    "问：提示“没有……的权限”怎么办？\n"
    "答：权限由管理员在〖用户管理〗窗口中按功能分配，请与管理员联系。\n"
    "\n"
    "问：数据保存在哪里？如何备份？\n"
    "答：全部业务数据保存在程序目录下的 date/qksjk.mdb "
    "文件中。退出软件时可以按提示备份，也可以在〖软件选项〗中随时备份；"
    "备份文件保存在设置的数据备份文件夹中，菜单“辅助工具 → 进入数据备份文件夹”可以直接打开。\n"
    "\n"
    "问：列表的列宽调整后下次还在吗？\n"
    "答：在。每个列表的列宽保存在本机的 qkpz.ini 文件中。\n"
    "\n"
    "问：为什么启动时弹出警示窗口？\n"
    "答：有过期、近效期、低于下限或高于上限的试剂时，软件启动后会提醒；不需要时可以在〖软件选项〗中关闭。\n"
    "\n"
    "问：条码标签打印不出来？\n"
    "答：请在条码打印页面选择标签打印机，并确认试剂已经定义了条形码。\n";

// Both windows get the same title. The body gets stretch factor 1, so it takes all the spare
// height between the heading and the 27-pixel footer.
void Build(QDialog* window, const QString& heading, int headingHeight, const char* body, const QString& footer) {
    window->setWindowTitle(QStringLiteral("升级版本信息"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(MakeHeadingLabel(window, heading, headingHeight));
    auto* text = new QPlainTextEdit(QString::fromUtf8(body), window);
    text->setObjectName(QStringLiteral("编辑框1"));
    text->setReadOnly(true);
    layout->addWidget(text, 1);
    auto* version = new QLabel(footer, window);
    version->setObjectName(QStringLiteral("标签5"));
    version->setAlignment(Qt::AlignCenter);
    version->setFixedHeight(27);
    layout->addWidget(version);
}

}  // namespace

VersionInfoWindow::VersionInfoWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VersionInfoWindow"));
    resize(716, 485);
    Build(this, QStringLiteral("试剂管理系统版本信息"), 48, kVersionHistory, kProgramVersion);
    // The window is resized before FitWindowToScreen, so the fit starts from this size.
    FitWindowToScreen(*this);
}

FaqWindow::FaqWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FaqWindow"));
    resize(725, 485);
    // The footer is fixed text here, where the version window shows kProgramVersion.
    Build(this, QStringLiteral("软件常见问题解答"), 50, kFaq, QStringLiteral("最新版本：3.7版"));
    FitWindowToScreen(*this);
}

#include "app/login/log_up_dlg.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/login/user_folders.h"
#include "app/login/user_reg_dlg.h"
#include "base/notice.h"
#include "base/own_files.h"
#include "controls/buttons/shade_button.h"
#include "controls/look/page_parts.h"
#include "controls/views/list_box_ex.h"
#include "persistence/setup/program_folder.h"

namespace {

constexpr qint64 kLargeDatabaseBytes = qint64{500} * 1024 * 1024;
constexpr int kMargin = 14;
constexpr auto kHint = "提示";
constexpr auto kRemoval = "注销用户";

}  // namespace

CLogUpDlg::CLogUpDlg(QString programFolder, const QString& databasePassword)
    : ProgramFolder(std::move(programFolder)),
      DatabasePassword(databasePassword),
      UserTable(GetSharedDatabasePath(ProgramFolder), DatabasePassword),
      UserList(new CListBoxEx),
      PasswordEdit(new QLineEdit) {
    setWindowTitle("用户登录");
    setWindowIcon(SharedBitmaps(Picture::Login));
    UserList->setObjectName("userList");
    PasswordEdit->setObjectName("passwordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    LayoutControls();
    // Only a complete list tells which folders are whose.
    if (ListUsers())
        FinishInterruptedAccountChanges(ProgramFolder, Users);
}

void CLogUpDlg::LayoutControls() {
    auto* password = new QHBoxLayout;
    password->addWidget(MakeLabel("密码", "passwordLabel"));
    password->addWidget(PasswordEdit);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& caption, const QString& name, void (CLogUpDlg::*handler)()) {
        auto* button = new CShadeButton(caption, name);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    QPushButton* login = addButton("登录", "loginButton", &CLogUpDlg::accept);
    addButton("注册", "registerButton", &CLogUpDlg::OnRegister);
    addButton("注销", "removeUserButton", &CLogUpDlg::OnDeleteUser);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->addWidget(UserList);
    layout->addLayout(password);
    layout->addLayout(buttons);
    login->setDefault(true);
}

bool CLogUpDlg::ListUsers() {
    std::optional<std::vector<UserInfoRecord>> listed = UserTable.ListUsers();
    Users = listed.value_or(std::vector<UserInfoRecord>());
    UserList->clear();
    for (const UserInfoRecord& user : Users)
        UserList->AddItem(user.name, Picture::User);
    UserList->SetCurSel(0);
    PasswordEdit->setEnabled(!Users.empty());
    PasswordEdit->setFocus();
    AccountsRead = listed.has_value();
    return AccountsRead;
}

QString CLogUpDlg::GetDatabasePath() const {
    return GetUserDatabasePath(ProgramFolder, UserName);
}

std::optional<QString> CLogUpDlg::Authenticate() const {
    const int selected = UserList->GetCurSel();
    if (selected < 0)
        Notify("请选择用户名", kHint, NoticeIcon::Information);
    else if (PasswordEdit->text().isEmpty())
        Notify("密码为空", kHint);
    else if (!Users[selected].AcceptsPassword(PasswordEdit->text()))
        Notify("用户名与密码不一致", kHint);
    else
        return Users[selected].name;
    return std::nullopt;
}

void CLogUpDlg::accept() {
    const std::optional<QString> user = Authenticate();
    if (!user)
        return;
    UserName = *user;
    // A user's folder is made by the registration only: a link in its place leads to another folder, maybe another
    // user's.
    if (const QString folder = GetUserFolderPath(ProgramFolder, UserName); KindAt(folder) == PathKind::Link) {
        Notify(QString("%1是一个符号链接,不是用户%2自己的文件夹,本程序不通过它打开数据库;请把原来的文件夹放回")
                   .arg(QDir::toNativeSeparators(folder), UserName));
        return;
    }
    // A database that does not open is refused here, once and with its reason, rather than in a main window where
    // nothing could be read or stored; the lab can choose another user.
    if (!CDbConnection(GetDatabasePath(), DatabasePassword).IsOpen())
        return;
    if (QFileInfo(GetDatabasePath()).size() > kLargeDatabaseBytes)
        Notify("该用户数据库过大,为了提高效率,建议新建一个新的用户名继续实验", "登录", NoticeIcon::Information);
    QDialog::accept();
}

void CLogUpDlg::OnRegister() {
    CUserRegDlg dialog(this);
    dialog.SetUserList(Users);
    if (!dialog.DoModal())
        return;
    if (RegisterUser(ProgramFolder, UserTable, dialog.GetUserName(), dialog.GetPassword(), DatabasePassword))
        ListUsers();
}

void CLogUpDlg::OnDeleteUser() {
    const std::optional<QString> user = Authenticate();
    if (!user)
        return;
    const QString folder = GetUserFolderPath(ProgramFolder, *user);
    if (!Ask(QString("注销用户,目录%1将被删除,请提前做好备份工作,确认是否立即删除?").arg(folder), kRemoval) ||
        !RemoveUser(ProgramFolder, UserTable, *user))
        return;
    PasswordEdit->clear();
    ListUsers();
    Notify(QString("用户名:%1 注销成功").arg(*user), kRemoval, NoticeIcon::Information);
}

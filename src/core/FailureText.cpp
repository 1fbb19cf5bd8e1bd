#include "FailureText.h"

#include "UrlOpener.h"

namespace belvor {

namespace {

using Kind = Failure::Kind;

struct Wording {
    Kind kind;
    const char* withPath; // %1 is the path
    const char* named;    // the caller's sentence names the path already
};

// UTF-8 texts, one row per kind.
constexpr Wording kWordings[] = {
    {Kind::NotMpegAudio, "“%1”不是MPEG音频文件", "源文件不是MPEG音频文件"},
    {Kind::SourceMissing, "找不到文件“%1”", "找不到这个文件"},
    {Kind::SourceUnreadable, "无法读取文件“%1”", "无法读取这个文件"},
    {Kind::SourceTooLarge, "文件“%1”太大，未读取", "文件太大，未读取"},
    {Kind::TargetFolderMissing, "“%1”所在的文件夹不存在", "目标文件夹不存在"},
    {Kind::TargetExists, "%1已经存在，请指定为其他的文件名。", "已经存在，请指定为其他的文件名。"},
    {Kind::TargetVanished, "“%1”在写完之前被删除或被替换了", "文件在写完之前被删除或被替换了"},
    {Kind::TargetIsLink, "“%1”是符号链接，不经由它写入", "这是符号链接，不经由它写入"},
    {Kind::NoPermission, "没有访问“%1”的权限", "没有访问权限"},
    {Kind::DiskFull, "磁盘已满，“%1”未能写完", "磁盘已满"},
    {Kind::TooLarge, "“%1”已达到文件所能有的最大长度", "已达到文件所能有的最大长度"},
    {Kind::WriteFailed, "无法写入“%1”", "无法写入"},
    {Kind::FolderNotCreated, "无法建立“%1”的文件夹", "无法建立它的文件夹"},
    {Kind::NotExecutable, "无法让“%1”可执行", "无法让它可执行"},
    {Kind::NotOurFile, "已有同名文件“%1”，不是Belvor写的，未改动",
     "已有同名文件，不是Belvor写的，未改动"},
    {Kind::ProgramPathUnusable, "“%1”：程序路径含有“%”，Nemo无法启动这样的程序",
     "程序路径含有“%”，Nemo无法启动这样的程序"},
    {Kind::ProgramPathNotXml, "“%1”未改动：程序路径含有XML无法表示的字符",
     "未改动：程序路径含有XML无法表示的字符"},
    {Kind::NotEditable, "“%1”的内容无法读懂，未改动", "文件的内容无法读懂，未改动"},
    {Kind::TextNotStorable, "这段文字无法存入“%1”", "这段文字无法存入文件"},
    {Kind::AddressRefused, "“%1”不是可以打开的网址", "不是可以打开的网址"},
    {Kind::SoundOutputUnavailable, "无法播放“%1”：声音输出无法启动，请检查声音服务和声音设备",
     "声音输出无法启动，请检查声音服务和声音设备"},
    {Kind::SoundOutputFailed, "播放“%1”时声音输出中断了", "声音输出中断了"},
    {Kind::ModuleNotLoadable, "Belvor的安装不完整：无法加载声音模块“%1”",
     "Belvor的安装不完整：无法加载声音模块"},
};

} // namespace

QString failureText(const Failure& failure, const QString& named) {
    // Counted as the desktop would be handed the address, beside its limit.
    if (failure.kind == Kind::AddressTooLong)
        return QStringLiteral("地址太长（%1 字节），系统最多只能交出 %2 字节，未能打开。")
            .arg(openableAddress(failure.path).toEncoded().size())
            .arg(MaxAddressBytes);
    const Wording* wording = nullptr;
    for (const Wording& w : kWordings)
        if (w.kind == failure.kind)
            wording = &w;
    Q_ASSERT_X(wording, "failureText", "a failure kind without words");
    if (!wording)
        return failure.systemReason;

    const bool showPath = !failure.path.isEmpty() && failure.path != named;
    // Replaced, not arg(): the Nemo text holds a "%" of its own.
    QString text =
        showPath ? QString::fromUtf8(wording->withPath).replace(QStringLiteral("%1"), failure.path)
                 : QString::fromUtf8(wording->named);
    // The fixed message of an existing target stands as it is.
    if (!failure.systemReason.isEmpty() && failure.kind != Kind::TargetExists)
        text += QStringLiteral("（%1）").arg(failure.systemReason);
    return text;
}

} // namespace belvor

#include "FailureText.h"

#include "UrlOpener.h"

#include <cerrno>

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
    {Kind::TargetReadOnly, "“%1”是只读文件，未改动", "这是只读文件，未改动"},
    {Kind::NotRegularFile, "“%1”不是普通文件，未读取也未改动", "这不是普通文件，未读取也未改动"},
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

struct ReasonWording {
    int reason; // errno or Failure::SoundReason
    const char* text;
};

// The system's common refusals, worded alike in every locale: the machine may
// have no Chinese messages, and strerror() answers in its own language.
constexpr ReasonWording kReasons[] = {
    {ENOSPC, "设备上没有剩余空间"},
    {EDQUOT, "超出磁盘配额"},
    {EACCES, "权限不够"},
    {EPERM, "不允许的操作"},
    {ENOENT, "没有这个文件或文件夹"},
    {ENOTDIR, "不是文件夹"},
    {EISDIR, "是一个文件夹"},
    {EROFS, "只读文件系统"},
    {EFBIG, "文件过大"},
    {EIO, "输入/输出错误"},
    {EMLINK, "链接过多"},
    {ELOOP, "符号链接的层次过多"},
    {ENAMETOOLONG, "文件名过长"},
    {EEXIST, "文件已存在"},
    {Failure::NoSoundDevice, "没有声音输出设备"},
    {Failure::NoSampleFormat, "声音设备不支持这种采样格式"},
    {Failure::DeviceNotOpened, "无法打开声音设备"},
    {Failure::DeviceRefusedData, "声音设备不接收数据"},
    {Failure::DeviceRanDry, "声音设备的数据用完了"},
    {Failure::DeviceGone, "声音设备已不存在"},
    {Failure::ServerGone, "无法连接声音服务"},
};

// The reason in brackets' words: ours for a known code, else the system's
// own text (a rarer errno, or a library's words).
QString reasonText(const Failure& failure) {
    for (const ReasonWording& r : kReasons)
        if (failure.reason != 0 && r.reason == failure.reason)
            return QString::fromUtf8(r.text);
    return failure.systemReason;
}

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
    const QString reason = reasonText(failure);
    if (!reason.isEmpty() && failure.kind != Kind::TargetExists)
        text += QStringLiteral("（%1）").arg(reason);
    return text;
}

} // namespace belvor

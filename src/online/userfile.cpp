// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/userfile.h"

#include "records/fileio.h"
#include "records/programfolder.h"
#include "texts/cp1251.h"

#include <QFile>
#include <QFileInfo>

namespace moravel::online {
namespace {

// Advances the running key from the enciphered byte, so enciphering and deciphering walk the same
// key sequence; all arithmetic wraps at 16 bits. For example, key 0x0100 and byte 0x40 give (320 *
// 70378 + 5435) mod 65536 = 47547.
quint16 nextKey(quint16 key, unsigned char enciphered)
{
    return static_cast<quint16>((key + enciphered) * 70378u + 5435u);
}

} // namespace

// Example: with start key 0x0100, the first byte 'A' (0x41) is XOR-ed with the key's high byte
// 0x01 to give 0x40, and the key becomes 47547 for the next byte.
QByteArray encipherPassword(QByteArrayView password, quint16 startKey)
{
    QByteArray out;
    out.reserve(password.size());
    quint16 key = startKey;
    for (const char c : password) {
        const auto enciphered =
            static_cast<unsigned char>(static_cast<unsigned char>(c) ^ (key >> 8));
        out.append(static_cast<char>(enciphered));
        key = nextKey(key, enciphered);
    }
    return out.toBase64(QByteArray::OmitTrailingEquals);
}

// The input carries no padding, so a last group of 2 or 3 characters yields 1 or 2 bytes, and any
// '=' is refused. Each decoded byte is XOR-ed with the key's high byte, and the key then advances
// on that still-enciphered byte.
std::optional<QByteArray> decipherPassword(QByteArrayView enciphered, quint16 startKey)
{
    // A lone character in the last group carries fewer than eight bits.
    if (enciphered.size() % 4 == 1 || enciphered.contains('=')) {
        return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(enciphered.toByteArray(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(decoded.decoded.size());
    quint16 key = startKey;
    for (const char c : decoded.decoded) {
        const auto byte = static_cast<unsigned char>(c);
        out.append(static_cast<char>(byte ^ (key >> 8)));
        key = nextKey(key, byte);
    }
    return out;
}

QByteArray encipherPasswordText(const QString &password)
{
    return encipherPassword(cp1251::encodeLossy(password));
}

std::optional<QString> decipherPasswordText(QByteArrayView enciphered)
{
    const auto bytes = decipherPassword(enciphered);
    if (!bytes) {
        return std::nullopt;
    }
    return cp1251::decode(*bytes);
}

// Writes the header, the nick in Windows-1251 and the stored enciphered text, each line ended by
// CR LF.
QByteArray serializeUserFile(const UserFileContent &content)
{
    // A line break inside a value would move the password onto another line.
    return QByteArray(UserFileHeader) + "\r\n" +
           records::withoutControls(cp1251::encodeLossy(content.nick)) + "\r\n" +
           records::withoutControls(content.pwc) + "\r\n";
}

// The first line must equal the header byte for byte. The nick is decoded from Windows-1251, and
// the enciphered text is kept as bytes; both pass through records::withoutControls, as when
// written.
std::optional<UserFileContent> parseUserFile(QByteArrayView bytes)
{
    const QList<QByteArray> lines = records::splitLines(bytes, 3);
    if (lines.size() < 3 || lines[0] != UserFileHeader) {
        return std::nullopt;
    }
    return UserFileContent{cp1251::decode(records::withoutControls(lines[1])),
                           records::withoutControls(lines[2])};
}

// Example: a stored password "ab c#1" is sent as "ab-c-1".
std::optional<QString> loginPassword(const UserFileContent &content)
{
    auto password = decipherPasswordText(content.pwc);
    if (password) {
        for (QChar &c : *password) {
            if (c == u' ' || c == u'#' || c == u'$') {
                c = u'-';
            }
        }
    }
    return password;
}

QString userFilePath(const records::ProgramFolder &folder)
{
    return folder.parentPath() + QLatin1Char('/') + QLatin1StringView(UserFileName);
}

// True only for a regular file; a directory at the path counts as no file.
bool UserFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

std::optional<UserFileContent> UserFile::read() const
{
    const auto bytes = records::readWholeFile(m_path);
    if (!bytes) {
        return std::nullopt;
    }
    return parseUserFile(*bytes);
}

bool UserFile::write(const UserFileContent &content) const
{
    // The replacement takes the old file's permissions: narrow them first, so a
    // file that someone made readable to others does not stay so.
    if (QFileInfo::exists(m_path)) {
        QFile::setPermissions(m_path, records::OwnerOnly);
    }
    return records::writeWholeFile(m_path, serializeUserFile(content), records::OwnerOnly);
}

// A missing file counts as success; otherwise the result is that of the removal.
bool UserFile::remove() const
{
    return !QFileInfo::exists(m_path) || QFile::remove(m_path);
}

} // namespace moravel::online

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace moravel::records {
class ProgramFolder;
}

// "KyxUser.kyx": the saved login that signs the player in at start. Three CR LF
// lines in Windows-1251: the header, the nick, the enciphered password.
namespace moravel::online {

// The starting key of the password cipher; any 16-bit value works, but a file
// written with one key reads back only with the same key.
inline constexpr quint16 PasswordCipherKey = 0x4B59;

// The password's bytes, each XOR-ed with the high byte of a running key that then
// becomes (key + enciphered byte) * 70378 + 5435 modulo 65536, written as standard
// Base64 without padding.
QByteArray encipherPassword(QByteArrayView password, quint16 startKey = PasswordCipherKey);
// Nothing when the text is not unpadded standard Base64.
std::optional<QByteArray> decipherPassword(QByteArrayView enciphered,
                                           quint16 startKey = PasswordCipherKey);

// A password as typed (Windows-1251) enciphered, and back.
QByteArray encipherPasswordText(const QString &password);
std::optional<QString> decipherPasswordText(QByteArrayView enciphered);

inline constexpr char UserFileHeader[] = "Kyx User File";
inline constexpr char UserFileName[] = "KyxUser.kyx";

struct UserFileContent {
    QString nick;
    QByteArray pwc; // the enciphered password, as stored
    bool operator==(const UserFileContent &) const = default;
};

QByteArray serializeUserFile(const UserFileContent &content);
// Nothing unless the first line is exactly the header and the three lines are there.
std::optional<UserFileContent> parseUserFile(QByteArrayView bytes);

// The password the automatic login sends: deciphered, with every blank, '#' and
// '$' turned into '-' so it cannot split a request or a reply. Nothing when the
// stored text does not decipher.
std::optional<QString> loginPassword(const UserFileContent &content);

// The user file of a program folder: in its parent, shared with the maker's other games.
QString userFilePath(const records::ProgramFolder &folder);

class UserFile {
public:
    explicit UserFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    bool exists() const;
    // Nothing when missing, unreadable or not a user file.
    std::optional<UserFileContent> read() const;
    // Atomic, and readable by the owner only: the file holds a password.
    bool write(const UserFileContent &content) const;
    // True when no file is left.
    bool remove() const;

private:
    QString m_path;
};

} // namespace moravel::online

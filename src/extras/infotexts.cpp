// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/infotexts.h"

#include <array>

namespace moravel::extras {

namespace {

// English, Russian, German, French, Spanish, Chinese, Italian, Czech, Japanese, Korean.
constexpr std::array<std::array<std::string_view, 10>, InfoTextCount> Texts{{
    // OtherGames
    {"Other games", "Другие игры", "Weitere Spiele", "Autres jeux", "Otros juegos", "其他游戏",
     "Altri giochi", "Další hry", "ほかのゲーム", "다른 게임"},
    // Support
    {"Support", "Поддержка", "Hilfe und Kontakt", "Assistance", "Soporte", "支持", "Assistenza",
     "Podpora", "サポート", "지원"},
    // Links
    {"Links", "Ссылки", "Links", "Liens", "Enlaces", "链接", "Collegamenti", "Odkazy", "リンク",
     "링크"},
    // Version
    {"Version", "Версия", "Version", "Version", "Versión", "版本", "Versione", "Verze",
     "バージョン", "버전"},
    // Tagline
    {"A card game for four players in two partnerships.",
     "Карточная игра для четырёх игроков в двух парах.",
     "Ein Kartenspiel für vier Spieler in zwei Partnerschaften.",
     "Un jeu de cartes pour quatre joueurs en deux équipes.",
     "Un juego de cartas para cuatro jugadores en dos parejas.", "四人两队的纸牌游戏。",
     "Un gioco di carte per quattro giocatori in due coppie.",
     "Karetní hra pro čtyři hráče ve dvou dvojicích.", "2人ずつ2組、4人で遊ぶカードゲーム。",
     "두 편으로 나뉜 네 명의 카드 게임."},
    // Licence
    {"Free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later).",
     "Свободная программа под лицензией GNU General Public License версии 3 или более поздней "
     "(GPL-3.0-or-later).",
     "Freie Software unter der GNU General Public License, Version 3 oder später "
     "(GPL-3.0-or-later).",
     "Logiciel libre sous licence GNU General Public License, version 3 ou ultérieure "
     "(GPL-3.0-or-later).",
     "Software libre bajo la Licencia Pública General de GNU, versión 3 o posterior "
     "(GPL-3.0-or-later).",
     "自由软件，依据 GNU 通用公共许可证第 3 版或更高版本（GPL-3.0-or-later）发布。",
     "Software libero distribuito con la GNU General Public License, versione 3 o successiva "
     "(GPL-3.0-or-later).",
     "Svobodný software pod licencí GNU General Public License verze 3 nebo novější "
     "(GPL-3.0-or-later).",
     "GNU 一般公衆利用許諾書 第3版またはそれ以降（GPL-3.0-or-later）によるフリーソフトウェアです。",
     "GNU 일반 공중 사용 허가서 버전 3 이상(GPL-3.0-or-later)에 따른 자유 소프트웨어입니다."},
    // Attributions
    {"Pictures, sounds and fonts", "Картинки, звуки и шрифты", "Bilder, Klänge und Schriften",
     "Images, sons et polices", "Imágenes, sonidos y fuentes", "图片、声音和字体",
     "Immagini, suoni e caratteri", "Obrázky, zvuky a písma", "画像・音声・フォント",
     "그림, 소리, 글꼴"},
    // OtherGamesIntro
    {"Games of the same family share this folder, your online account and the radio:",
     "Игры этого же семейства делят с этой игрой папку, онлайн-аккаунт и радио:",
     "Spiele derselben Familie teilen sich diesen Ordner, dein Online-Konto und das Radio:",
     "Les jeux de la même famille partagent ce dossier, votre compte en ligne et la radio :",
     "Los juegos de la misma familia comparten esta carpeta, tu cuenta en línea y la radio:",
     "同一系列的游戏共用此文件夹、在线账户和电台：",
     "I giochi della stessa famiglia condividono questa cartella, l'account online e la radio:",
     "Hry téže rodiny sdílejí tuto složku, online účet a rádio:",
     "同じシリーズのゲームは、このフォルダー、オンラインアカウント、ラジオを共有します：",
     "같은 계열의 게임은 이 폴더와 온라인 계정, 라디오를 함께 씁니다:"},
    // NoOtherGames
    {"No other game of the family is installed on this computer yet.",
     "Других игр семейства на этом компьютере пока нет.",
     "Auf diesem Computer ist noch kein weiteres Spiel der Familie installiert.",
     "Aucun autre jeu de la famille n'est encore installé sur cet ordinateur.",
     "Todavía no hay otros juegos de la familia instalados en este ordenador.",
     "本机尚未安装该系列的其他游戏。",
     "Nessun altro gioco della famiglia è ancora installato su questo computer.",
     "Na tomto počítači zatím není nainstalována žádná další hra této rodiny.",
     "このコンピューターには、同じシリーズのほかのゲームはまだインストールされていません。",
     "이 컴퓨터에는 아직 같은 계열의 다른 게임이 설치되어 있지 않습니다."},
    // SupportIntro
    {"The help pages answer most questions. To report a problem, copy the details below and send "
     "them with a short description of what happened.",
     "Справка отвечает на большинство вопросов. Чтобы сообщить о проблеме, скопируйте сведения "
     "ниже и отправьте их вместе с коротким описанием того, что произошло.",
     "Die Hilfeseiten beantworten die meisten Fragen. Um ein Problem zu melden, kopiere die "
     "Angaben unten und sende sie mit einer kurzen Beschreibung des Vorfalls.",
     "Les pages d'aide répondent à la plupart des questions. Pour signaler un problème, copiez les "
     "informations ci-dessous et envoyez-les avec une courte description de ce qui s'est passé.",
     "Las páginas de ayuda responden a la mayoría de las preguntas. Para informar de un problema, "
     "copia los datos de abajo y envíalos con una breve descripción de lo ocurrido.",
     "帮助页面可解答大多数问题。如需报告问题，请复制下面的信息，并附上对所发生情况的简短描述一并发"
     "送。",
     "Le pagine di aiuto rispondono alla maggior parte delle domande. Per segnalare un problema, "
     "copia i dati qui sotto e inviali con una breve descrizione dell'accaduto.",
     "Stránky nápovědy odpovídají na většinu otázek. Chcete-li nahlásit problém, zkopírujte údaje "
     "níže a pošlete je s krátkým popisem toho, co se stalo.",
     "ヘルプページでたいていの疑問は解決します。問題を報告するときは、下の情報をコピーし、何が起き"
     "たかの簡単な説明と一緒に送ってください。",
     "도움말 페이지에서 대부분의 질문에 답을 찾을 수 있습니다. 문제를 알리려면 아래 정보를 복사해 "
     "무슨 일이 있었는지 짧은 설명과 함께 보내 주세요."},
    // CopyDetails
    {"Copy the details", "Скопировать сведения", "Angaben kopieren", "Copier les informations",
     "Copiar los datos", "复制信息", "Copia i dati", "Kopírovat údaje", "情報をコピー",
     "정보 복사"},
    // OpenHelp
    {"Open the help", "Открыть справку", "Hilfe öffnen", "Ouvrir l'aide", "Abrir la ayuda",
     "打开帮助", "Apri l'aiuto", "Otevřít nápovědu", "ヘルプを開く", "도움말 열기"},
    // LinksIntro
    {"Web pages of the game and of its licence.", "Веб-страницы игры и её лицензии.",
     "Webseiten des Spiels und seiner Lizenz.", "Pages web du jeu et de sa licence.",
     "Páginas web del juego y de su licencia.", "游戏及其许可证的网页。",
     "Pagine web del gioco e della sua licenza.", "Webové stránky hry a její licence.",
     "ゲームとそのライセンスのウェブページです。", "게임과 라이선스의 웹 페이지입니다."},
    // LicenceLink
    {"GNU General Public License, version 3", "Лицензия GNU GPL, версия 3",
     "GNU General Public License, Version 3", "Licence publique générale GNU, version 3",
     "Licencia Pública General de GNU, versión 3", "GNU 通用公共许可证第 3 版",
     "GNU General Public License, versione 3", "GNU General Public License, verze 3",
     "GNU 一般公衆利用許諾書 第3版", "GNU 일반 공중 사용 허가서 버전 3"},
    // NewsLink
    {"News of the game service", "Новости игрового сервиса", "Neuigkeiten des Spieldienstes",
     "Actualités du service de jeu", "Noticias del servicio de juego", "游戏服务新闻",
     "Notizie del servizio di gioco", "Novinky herní služby", "ゲームサービスのニュース",
     "게임 서비스 소식"},
    // DownloadsLink
    {"Downloads: card decks, backgrounds, calendar and radio",
     "Загрузки: колоды, фоны, календарь и радио",
     "Downloads: Kartendecks, Hintergründe, Kalender und Radio",
     "Téléchargements : jeux de cartes, fonds, calendrier et radio",
     "Descargas: barajas, fondos, calendario y radio", "下载：牌面、背景、日历和电台",
     "Download: mazzi, sfondi, calendario e radio",
     "Ke stažení: balíčky karet, pozadí, kalendář a rádio",
     "ダウンロード：カード、背景、カレンダー、ラジオ", "내려받기: 카드, 배경, 달력, 라디오"},
    // OnlyWeb
    {"Only web addresses (http and https) are opened:",
     "Открываются только веб-адреса (http и https):",
     "Geöffnet werden nur Webadressen (http und https):",
     "Seules les adresses web (http et https) sont ouvertes :",
     "Solo se abren direcciones web (http y https):", "只会打开网址（http 和 https）：",
     "Si aprono solo indirizzi web (http e https):",
     "Otevírají se jen webové adresy (http a https):",
     "開くのはウェブアドレス（http と https）だけです：", "웹 주소(http, https)만 엽니다:"},
}};

} // namespace

// The enum value is cast to a row index and the language to a column index. The rows of `Texts`
// must therefore follow the declaration order of InfoText, and the array's row count is
// InfoTextCount, so a new enumerator needs both a new row in the same position and a raised count.
// The views point into string literals, so they stay valid for the whole run of the program.
// Example: `infoText(InfoText::Links, 3)` reads row 2, column 3.
std::string_view infoText(InfoText text, int language)
{
    // A value cast from an integer outside the enumerators gives a row beyond the table, which is
    // caught below.
    const auto row = static_cast<std::size_t>(text);
    // The 10 matches the number of columns in each row. Negative languages and those of 10 or more
    // read column 0. Example: language 12 reads column 0, the English text.
    const auto column = static_cast<std::size_t>(language >= 0 && language < 10 ? language : 0);
    // An unknown row gives an empty view rather than falling back to any text.
    return row < Texts.size() ? Texts[row][column] : std::string_view();
}

} // namespace moravel::extras

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/calendar.h"

// The calendar's own language tables, in the text table's column order: English,
// Russian, German, French, Spanish, Chinese, Italian, Czech, Japanese, Korean.
namespace moravel::extras {

namespace {

using Twelve = std::array<std::string_view, 12>;
using ByLanguage = std::array<Twelve, CalendarLanguageCount>;

// Month names follow the day number, so they take the genitive where a language has one.
constexpr ByLanguage Months{{
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"Января", "Февраля", "Марта", "Апреля", "Мая", "Июня", "Июля", "Августа", "Сентября",
     "Октября", "Ноября", "Декабря"},
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet", "Août", "Septembre",
     "Octobre", "Novembre", "Décembre"},
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
     "Octubre", "Noviembre", "Diciembre"},
    {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月",
     "十二月"},
    {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto", "Settembre",
     "Ottobre", "Novembre", "Dicembre"},
    {"Ledna", "Února", "Března", "Dubna", "Května", "Června", "Července", "Srpna", "Září", "Října",
     "Listopadu", "Prosince"},
    {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
}};

// Zodiac names in zodiacIndex's order, from 0 Aries through 11 Pisces, with one row of twelve per
// language.
constexpr ByLanguage Zodiac{{
    {"Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio", "Sagittarius",
     "Capricorn", "Aquarius", "Pisces"},
    {"Овен", "Телец", "Близнецы", "Рак", "Лев", "Дева", "Весы", "Скорпион", "Стрелец", "Козерог",
     "Водолей", "Рыбы"},
    {"Widder", "Stier", "Zwillinge", "Krebs", "Löwe", "Jungfrau", "Waage", "Skorpion", "Schütze",
     "Steinbock", "Wassermann", "Fische"},
    {"Bélier", "Taureau", "Gémeaux", "Cancer", "Lion", "Vierge", "Balance", "Scorpion",
     "Sagittaire", "Capricorne", "Verseau", "Poissons"},
    {"Aries", "Tauro", "Géminis", "Cáncer", "Leo", "Virgo", "Libra", "Escorpio", "Sagitario",
     "Capricornio", "Acuario", "Piscis"},
    {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座", "天秤座", "天蝎座", "射手座",
     "摩羯座", "水瓶座", "双鱼座"},
    {"Ariete", "Toro", "Gemelli", "Cancro", "Leone", "Vergine", "Bilancia", "Scorpione",
     "Sagittario", "Capricorno", "Acquario", "Pesci"},
    {"Beran", "Býk", "Blíženci", "Rak", "Lev", "Panna", "Váhy", "Štír", "Střelec", "Kozoroh",
     "Vodnář", "Ryby"},
    {"牡羊座", "牡牛座", "双子座", "蟹座", "獅子座", "乙女座", "天秤座", "蠍座", "射手座", "山羊座",
     "水瓶座", "魚座"},
    {"양자리", "황소자리", "쌍둥이자리", "게자리", "사자자리", "처녀자리", "천칭자리", "전갈자리",
     "사수자리", "염소자리", "물병자리", "물고기자리"},
}};

// Animal years in animalYearIndex's order, from 0 rat through 11 pig. Each name already contains
// the word for year, so it is shown as it stands.
constexpr ByLanguage Animals{{
    {"Year Of The Rat", "Year Of The Ox", "Year Of The Tiger", "Year Of The Rabbit",
     "Year Of The Dragon", "Year Of The Snake", "Year Of The Horse", "Year Of The Goat",
     "Year Of The Monkey", "Year Of The Rooster", "Year Of The Dog", "Year Of The Pig"},
    {"Год Крысы", "Год Быка", "Год Тигра", "Год Кролика", "Год Дракона", "Год Змеи", "Год Лошади",
     "Год Козы", "Год Обезьяны", "Год Петуха", "Год Собаки", "Год Свиньи"},
    {"Jahr der Ratte", "Jahr des Büffels", "Jahr des Tigers", "Jahr des Hasen", "Jahr des Drachen",
     "Jahr der Schlange", "Jahr des Pferdes", "Jahr der Ziege", "Jahr des Affen", "Jahr des Hahns",
     "Jahr des Hundes", "Jahr des Schweins"},
    {"Année du Rat", "Année du Buffle", "Année du Tigre", "Année du Lapin", "Année du Dragon",
     "Année du Serpent", "Année du Cheval", "Année de la Chèvre", "Année du Singe", "Année du Coq",
     "Année du Chien", "Année du Cochon"},
    {"Año de la Rata", "Año del Buey", "Año del Tigre", "Año del Conejo", "Año del Dragón",
     "Año de la Serpiente", "Año del Caballo", "Año de la Cabra", "Año del Mono", "Año del Gallo",
     "Año del Perro", "Año del Cerdo"},
    {"鼠年", "牛年", "虎年", "兔年", "龙年", "蛇年", "马年", "羊年", "猴年", "鸡年", "狗年",
     "猪年"},
    {"Anno del Topo", "Anno del Bue", "Anno della Tigre", "Anno del Coniglio", "Anno del Drago",
     "Anno del Serpente", "Anno del Cavallo", "Anno della Capra", "Anno della Scimmia",
     "Anno del Gallo", "Anno del Cane", "Anno del Maiale"},
    {"Rok krysy", "Rok buvola", "Rok tygra", "Rok králíka", "Rok draka", "Rok hada", "Rok koně",
     "Rok kozy", "Rok opice", "Rok kohouta", "Rok psa", "Rok vepře"},
    {"子年", "丑年", "寅年", "卯年", "辰年", "巳年", "午年", "未年", "申年", "酉年", "戌年",
     "亥年"},
    {"쥐의 해", "소의 해", "호랑이의 해", "토끼의 해", "용의 해", "뱀의 해", "말의 해", "양의 해",
     "원숭이의 해", "닭의 해", "개의 해", "돼지의 해"},
}};

// In the order of Tags.
constexpr std::array<std::string_view, 8> Tags{"ENG", "RUS", "DEU", "FRA",
                                               "ISP", "USA", "PRA", "KAT"};
// Rows are languages and columns follow Tags, so countryNote reads CountryNotes[language][tag
// index]. Both arrays must keep the same eight-entry order, or every note shifts to the wrong
// country.
constexpr std::array<std::array<std::string_view, 8>, CalendarLanguageCount> CountryNotes{{
    {"Holiday UK", "Russian Festival", "German holiday", "French holiday", "Spanish holiday",
     "Holiday United States", "The Orthodox holiday", "Catholic feast"},
    {"Праздник Великобритании", "Российский праздник", "Немецкий праздник", "Французский праздник",
     "Испанский праздник", "Праздник США", "Православный праздник", "Католический праздник"},
    {"Feiertag im Vereinigten Königreich", "Russischer Feiertag", "Deutscher Feiertag",
     "Französischer Feiertag", "Spanischer Feiertag", "Feiertag der USA", "Orthodoxer Feiertag",
     "Katholisches Fest"},
    {"Fête au Royaume-Uni", "Fête russe", "Fête allemande", "Fête française", "Fête espagnole",
     "Fête aux États-Unis", "Fête orthodoxe", "Fête catholique"},
    {"Fiesta del Reino Unido", "Fiesta rusa", "Fiesta alemana", "Fiesta francesa",
     "Fiesta española", "Fiesta de Estados Unidos", "Fiesta ortodoxa", "Fiesta católica"},
    {"英国节日", "俄罗斯节日", "德国节日", "法国节日", "西班牙节日", "美国节日", "东正教节日",
     "天主教节日"},
    {"Festa del Regno Unito", "Festa russa", "Festa tedesca", "Festa francese", "Festa spagnola",
     "Festa degli Stati Uniti", "Festa ortodossa", "Festa cattolica"},
    {"Svátek Spojeného království", "Ruský svátek", "Německý svátek", "Francouzský svátek",
     "Španělský svátek", "Svátek USA", "Pravoslavný svátek", "Katolický svátek"},
    {"イギリスの祝日", "ロシアの祝日", "ドイツの祝日", "フランスの祝日", "スペインの祝日",
     "アメリカの祝日", "正教会の祝日", "カトリックの祝日"},
    {"영국의 기념일", "러시아의 기념일", "독일의 기념일", "프랑스의 기념일", "스페인의 기념일",
     "미국의 기념일", "정교회 축일", "가톨릭 축일"},
}};

// Appended straight after the anniversary number with no space, so each suffix carries its own
// punctuation or joins directly. For example, 25 gives "25-th anniversary" in English or "25周年" in
// Chinese.
constexpr std::array<std::string_view, CalendarLanguageCount> AnniversarySuffixes{"-th anniversary",
                                                                                  "-я годовщина",
                                                                                  ". Jahrestag",
                                                                                  "e anniversaire",
                                                                                  ".º aniversario",
                                                                                  "周年",
                                                                                  "º anniversario",
                                                                                  ". výročí",
                                                                                  "周年",
                                                                                  "주년"};

// Picture names for animalPicture, indexed like Animals from 0 rat to 11 pig.
constexpr std::array<std::string_view, 12> AnimalPictures{
    "R_VOSKRIS", "R_VOSBULL", "R_VOSTIGR", "R_VOSRABB", "R_VOSDRAG", "R_VOSSNAK",
    "R_VOSHORS", "R_VOSKOZA", "R_VOSMONK", "R_VOSPETU", "R_VOSDOG0", "R_VOSPIG0"};

// Every lookup in this file uses this check to map a language outside 0..9 to row 0, English.
bool validLanguage(int language)
{
    return language >= 0 && language < CalendarLanguageCount;
}

// Shared lookup for the three twelve-entry tables. An index outside 0..11 gives an empty view, and
// an unknown language gives the English entry.
std::string_view pick(const ByLanguage &table, int index, int language)
{
    if (index < 0 || index >= 12) {
        return {};
    }
    // The returned view points into a constexpr table, so callers may keep it for the whole run of
    // the program.
    return table[static_cast<std::size_t>(validLanguage(language) ? language : 0)]
                [static_cast<std::size_t>(index)];
}

} // namespace

std::string_view monthName(int month, int language)
{
    // Months are numbered 1..12, so month 1 reads entry 0. Month 0 or 13 gives an empty view.
    return pick(Months, month - 1, language);
}

std::string_view zodiacName(int index, int language)
{
    // Takes an index as zodiacIndex returns it; anything outside 0..11 gives an empty view.
    return pick(Zodiac, index, language);
}

std::string_view animalYearName(int index, int language)
{
    // Takes an index as animalYearIndex returns it; 2024 gives 4, the dragon year.
    return pick(Animals, index, language);
}

std::string_view countryNote(std::string_view tag, int language)
{
    // Searches the eight tags in order. A tag not listed, such as "ALL" or "RU-", gives an empty
    // view, which holidayHint then leaves out of the hint.
    for (std::size_t i = 0; i < Tags.size(); ++i) {
        if (Tags[i] == tag) {
            // The tag's position in Tags picks the column; "USA" sits at 5 and gives "Holiday
            // United States" in English.
            return CountryNotes[static_cast<std::size_t>(validLanguage(language) ? language : 0)]
                               [i];
        }
    }
    return {};
}

std::string_view anniversarySuffix(int language)
{
    // There is no empty case here, because every language has a suffix and unknown languages get
    // the English one.
    return AnniversarySuffixes[static_cast<std::size_t>(validLanguage(language) ? language : 0)];
}

std::string zodiacPicture(int index)
{
    // Names are 1-based: index 0 gives "R_01", 8 gives "R_09" and 11 gives "R_12".
    const int n = index + 1;
    // The number is written as two digits with a leading zero, which holds for indexes 0..98.
    return std::string("R_") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
}

std::string_view animalPicture(int index)
{
    // An index outside 0..11 gives an empty view instead of a name.
    return index >= 0 && index < 12 ? AnimalPictures[static_cast<std::size_t>(index)]
                                    : std::string_view();
}

} // namespace moravel::extras

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the HTML help pages of the "en" and "ru" folders under MORAVEL_HELP_DIR. SetUpTestSuite
// reads every top-level .html file once into the static map returned by pages(), keyed by a
// relative path such as "en/index.html", and each test then walks that shared map. The tests check
// that the topics the program opens exist, that each page has a twin in the other language and
// links to it, that every href and src is local and resolves, that the header is HTML5, UTF-8 and
// in the page's language, that no script appears, and that tags nest. attributeValues pulls quoted
// attribute values out with a regex.
const fs::path kHelpDir{MORAVEL_HELP_DIR};
const std::array<std::string, 2> kLanguages{"en", "ru"};

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lower(std::string text)
{
    // tolower takes the byte as unsigned char, because the Cyrillic bytes of the ru pages are
    // negative as plain char.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Every page of both languages, keyed by its path relative to the help folder.
class HelpPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder scan is not recursive, and files without the .html extension are skipped.
        for (const auto &lang : kLanguages)
            for (const auto &entry : fs::directory_iterator(kHelpDir / lang))
                if (entry.path().extension() == ".html")
                    pages()[fs::relative(entry.path(), kHelpDir)] = readFile(entry.path());
    }

    static std::map<fs::path, std::string> &pages()
    {
        // A function-local static, so all tests of the suite share the map that SetUpTestSuite
        // filled.
        static std::map<fs::path, std::string> all;
        return all;
    }

    static std::vector<std::string> attributeValues(const std::string &html,
                                                    const std::string &name)
    {
        std::vector<std::string> values;
        // Only double-quoted values preceded by whitespace are matched. Group 1 is the value, so
        // href="a.html#x" yields a.html#x.
        const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), pattern);
             it != std::sregex_iterator(); ++it)
            values.push_back((*it)[1]);
        return values;
    }
};

// The program opens these by topic number, so a missing one is a dead help button.
TEST_F(HelpPages, EveryTopicTheProgramOpensExistsInBothLanguages)
{
    for (const auto &lang : kLanguages)
        for (const char *page :
             {"index", "topic-1", "topic-2", "topic-5", "topic-10", "topic-25", "rules", "lan"}) {
            const fs::path path = fs::path(lang) / (std::string(page) + ".html");
            EXPECT_TRUE(pages().contains(path)) << path;
        }
}

TEST_F(HelpPages, BothLanguagesHaveTheSamePagesAndLinkToEachOther)
{
    for (const auto &[path, html] : pages()) {
        // The first component of the key is the language folder; anything other than "en" is
        // paired with "en".
        const std::string other = path.begin()->string() == "en" ? "ru" : "en";
        EXPECT_TRUE(pages().contains(fs::path(other) / path.filename()))
            << path << " has no " << other << " twin";
        const auto links = attributeValues(html, "href");
        // The switch must be exactly "../ru/name.html" from an en page, and the same in reverse.
        const std::string twin = "../" + other + "/" + path.filename().string();
        EXPECT_NE(std::ranges::find(links, twin), links.end())
            << path << " lacks the language switch";
    }
}

TEST_F(HelpPages, EveryLinkIsLocalAndResolves)
{
    for (const auto &[path, html] : pages()) {
        auto links = attributeValues(html, "href");
        const auto sources = attributeValues(html, "src");
        links.insert(links.end(), sources.begin(), sources.end());
        for (const auto &link : links) {
            SCOPED_TRACE(path.string() + " -> " + link);
            // Help must work offline: no scheme, no protocol-relative address.
            EXPECT_EQ(link.find("//"), std::string::npos);
            EXPECT_EQ(link.find(':'), std::string::npos);
            // The fragment is cut off, and a bare "#top" leaves an empty name that needs no file.
            const std::string file = link.substr(0, link.find('#'));
            if (!file.empty()) {
                // The link is resolved from the page's own language folder.
                EXPECT_TRUE(fs::is_regular_file(kHelpDir / path.parent_path() / file));
            }
        }
    }
}

TEST_F(HelpPages, PagesAreUtf8Html5WithTheirLanguageAndNoScript)
{
    for (const auto &[path, html] : pages()) {
        SCOPED_TRACE(path.string());
        EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
        EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(html.find("<html lang=\"" + path.begin()->string() + "\">"), std::string::npos);
        // Lowercasing first also catches <SCRIPT and mixed case.
        EXPECT_EQ(lower(html).find("<script"), std::string::npos);
    }
}

TEST_F(HelpPages, ElementsAreProperlyNested)
{
    static const std::set<std::string> voidElements{"meta", "link",  "br",  "hr",
                                                    "img",  "input", "wbr", "col"};
    // Group 1 is the closing slash, if any, and group 2 the tag name.
    const std::regex tag("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*>");
    for (const auto &[path, html] : pages()) {
        SCOPED_TRACE(path.string());
        std::string text = html;
        // Comments may hold anything; drop them before matching tags.
        for (auto start = text.find("<!--"); start != std::string::npos;
             start = text.find("<!--")) {
            const auto end = text.find("-->", start);
            ASSERT_NE(end, std::string::npos);
            // Adding 3 also removes the "-->" itself.
            text.erase(start, end + 3 - start);
        }
        std::vector<std::string> open;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), tag);
             it != std::sregex_iterator(); ++it) {
            const std::string name = lower((*it)[2]);
            // Void elements have no closing tag, so they are never pushed on the stack.
            if (voidElements.contains(name))
                continue;
            if ((*it)[1].length() == 0) {
                open.push_back(name);
                continue;
            }
            ASSERT_FALSE(open.empty()) << "stray </" << name << ">";
            // Each closing tag must match the innermost open one. For example, <p><b></p> fails
            // here on "p" against "b".
            ASSERT_EQ(open.back(), name) << "at offset " << it->position();
            open.pop_back();
        }
        EXPECT_TRUE(open.empty()) << open.size() << " elements left open";
    }
}

} // namespace

/*
 * Feeds small templates to the markup checker and compares the faults it reports, written as lines
 * of text, with an expected list. The data functions fill a table of language, text and faults,
 * and the matching test slots hand each row to one shared check, so a new case is usually just a
 * new row. An expected line holds the kind of fault, its offset and length, and the tag concerned:
 * "unclosed-element 9+3 <b>" is three characters from offset 9. Two tests stand apart from the
 * tables: one compares coloured spans, the other the names of the languages.
 */
#include "builtintags.h"
#include "markupchecker.h"
#include "resultlines.h"

#include <QtTest>

// The check of templates: each language's own syntax is blanked like a
// comment, so that the HTML in the template is what is checked. One table per
// family of languages; every row is checked on UTF-16 text and on its UTF-8
// bytes. Lists are the built-in ones.

Q_DECLARE_METATYPE(TemplateLanguage)

class TemplateSyntaxTest : public QObject
{
    Q_OBJECT

private:
    static void addColumns();
    static void checkRow();

private slots:
    void shouldReadCurlyBraceTemplates_data();
    // Qt Test runs this slot once for each row of the function with the same name plus _data, so
    // the two names must change together.
    void shouldReadCurlyBraceTemplates() { checkRow(); }
    void shouldReadHandlebarsAndMustache_data();
    void shouldReadHandlebarsAndMustache() { checkRow(); }
    void shouldReadEmbeddedCode_data();
    void shouldReadEmbeddedCode() { checkRow(); }
    void shouldReadGoTemplates_data();
    void shouldReadGoTemplates() { checkRow(); }
    void shouldCheckOnlyTheTemplateOfVueComponents_data();
    void shouldCheckOnlyTheTemplateOfVueComponents() { checkRow(); }
    void shouldLeaveOtherLanguagesSyntaxAsText_data();
    void shouldLeaveOtherLanguagesSyntaxAsText() { checkRow(); }
    void shouldKeepPositionsAndLeaveConstructsUnmarked();
    void shouldNameEveryLanguage();
};

// Must run before the first newRow of a table. The order of the columns is the order in which a
// row streams its values, and checkRow fetches them by these names and types, so a change here
// needs one there.
void TemplateSyntaxTest::addColumns()
{
    QTest::addColumn<TemplateLanguage>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");
}

// QCOMPARE returns from the function it stands in, so a failure on the UTF-16 text skips the UTF-8
// check of that row. The slots do nothing after this call, so the early return leaves no further
// step running.
void TemplateSyntaxTest::checkRow()
{
    QFETCH(TemplateLanguage, language);
    QFETCH(QString, text);
    QFETCH(QStringList, faults);
    MarkupCheckOptions options;
    options.templateLanguage = language;
    // One checker serves both calls, so the row also shows that a check leaves nothing behind that
    // changes the next one.
    const MarkupChecker checker(builtinSingleTags(), builtinDoubleTags(), options);
    QCOMPARE(faultLines(checker.check(text)), faults);
    // The texts in the tables are ASCII, so byte offsets and UTF-16 offsets are equal and one list
    // of faults fits both calls.
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(faultLines(checker.checkUtf8(bytes.constData(), bytes.size())), faults);
}

void TemplateSyntaxTest::shouldReadCurlyBraceTemplates_data()
{
    addColumns();
    const TemplateLanguage jinja = TemplateLanguage::Jinja;
    const TemplateLanguage django = TemplateLanguage::Django;
    QTest::newRow("a tag split by a statement is the tag before it")
        << django << "<ul><li{% if x %} class=\"a\"{% endif %}>x</li></ul>" << QStringList();
    QTest::newRow("an expression ends a name too")
        << jinja << "<div{{ attrs }}>x</div><input {{ a }}/>" << QStringList();
    // The < and > inside the constructs must not reach the HTML check; with no template language
    // set, such a < is reported as bare-less-than.
    QTest::newRow("comparisons in statements and expressions")
        << jinja << "{% if a < b %}<p>{{ x > 1 }}</p>{% endif %}" << QStringList();
    QTest::newRow("a template comment holding a tag")
        << jinja << "{# <div> #}<p></p>" << QStringList();
    QTest::newRow("whitespace control")
        << jinja << "{%- if x -%}<b>{{- y -}}</b>{%+ endif +%}{%~ z ~%}" << QStringList();
    QTest::newRow("raw block: its tags are checked, its braces are text")
        << jinja << "{% raw %}<b>{{ x }}</b>{% endraw %}<i></i>" << QStringList();
    // "{% raw %}" takes offsets 0 to 8, so <b> is at 9. The {% if %} inside is text and opens no
    // block, hence no second fault.
    QTest::newRow("raw block holding an unclosed element")
        << jinja << "{% raw %}<b>{% if %}{% endraw %}" << QStringList{"unclosed-element 9+3 <b>"};
    // The {{ without its end would be an unclosed tag elsewhere; here it is text. The name v
    // stands in both the opening and the end.
    QTest::newRow("verbatim block with a name")
        << django << "{% verbatim v %}<p>{{ x</p>{% endverbatim v %}" << QStringList();
    // Just the ten characters of the opening are marked. What follows is still read as raw text,
    // so {{ gives no fault and </p> still closes the <p>.
    QTest::newRow("raw block without its end: its opening is marked, the rest stays text")
        << jinja << "<p>{%- raw %}{{ </p>" << QStringList{"unclosed-template-tag 3+10 {%- raw %}"};
    QTest::newRow("comment block hides its tags")
        << django << "{% comment %}<div>{% endcomment %}<p></p>" << QStringList();
    // Unlike an unclosed raw block, the mark runs to the end of the text: 13 characters of {%
    // comment %} and 5 of <div> make 18. The hidden <div> is not reported as unclosed.
    QTest::newRow("comment block without its end")
        << django << "<p></p>{% comment %}<div>"
        << QStringList{"unclosed-template-tag 7+18 {% comment %}"};
    // If this opened a raw block, the <b> in the string would be checked as HTML and reported.
    QTest::newRow("a word that only starts like raw opens no block")
        << jinja << "{% rawness %}{{ '<b>' }}" << QStringList();
    // The expression swallows </b>, so <b> is left open as well. The lists are compared in order,
    // and the template fault comes first although it starts later in the text.
    QTest::newRow("unclosed expression to the end of the text")
        << jinja << "<b>{{ user.name </b>"
        << QStringList{"unclosed-template-tag 3+17 {{", "unclosed-element 0+3 <b>"};
    QTest::newRow("unclosed statement") << TemplateLanguage::Twig << "<b></b>{% if x"
                                        << QStringList{"unclosed-template-tag 7+7 {%"};
    QTest::newRow("nested statements are blanked one by one")
        << TemplateLanguage::Liquid
        << "{% for a in b %}{% if a %}<li>{{ a }}</li>{% endif %}{% endfor %}" << QStringList();
    // The block's opening is 19 characters long and <div> takes 5, which puts <span> at 24. The
    // part after "by" names the end tag that closed over it and its offset, 31.
    QTest::newRow("html faults are still found")
        << django << "{% block content %}<div><span>x</div>{% endblock %}"
        << QStringList{"unclosed-element 24+6 <span> by </div>@31"};
    QTest::newRow("a block without its end")
        << jinja << "{% if a %}<p></p>" << QStringList{"unclosed-template-block 0+10 {% if a %}"};
    QTest::newRow("an end without its block")
        << django << "<p></p>{% endfor %}" << QStringList{"stray-template-end 7+12 {% endfor %}"};
    // The endfor matches the outer for, so the if between them is the one left without an end. It
    // starts after the 16 characters of the for statement.
    QTest::newRow("an outer end closes the inner block first")
        << jinja << "{% for x in y %}{%- if x -%}{% endfor %}"
        << QStringList{"unclosed-template-block 16+12 {%- if x -%}"};
    // When, else and elsif neither open a block nor end one, so a single end is enough however
    // many branches there are.
    QTest::newRow("branches divide a block") << TemplateLanguage::Liquid
                                             << "{% case c %}{% when 1 %}a{% else %}b{% endcase %}"
                                                "{% unless d %}{% elsif e %}{% endunless %}"
                                             << QStringList();
    // The form of the statement decides: had the first set opened a block, the one endset would
    // leave it unclosed.
    QTest::newRow("set with a value holds nothing, set without one holds a block")
        << jinja << "{% set x = 1 %}{% set y %}a{% endset %}" << QStringList();
    // The title block has its value in the statement and needs no end, so the single endblock
    // belongs to body. In the same way trans with a string stands alone, while a bare trans waits
    // for endtrans.
    QTest::newRow("Twig's short blocks and trans")
        << TemplateLanguage::Twig
        << "{% block title 'x' %}{% block body %}{% trans 'a' %}{% trans %}b{% endtrans %}"
           "{% endblock %}"
        << QStringList();
    // The same word follows other rules in each language: neither form of trans opens a block
    // here, though a bare one does in Twig and one with values does in Jinja.
    QTest::newRow("Django's trans holds nothing")
        << django << "{% trans \"a\" %}{% trans v %}{% blocktrans %}b{% endblocktrans %}"
        << QStringList();
    QTest::newRow("Jinja's trans with values is a block")
        << jinja << "{% trans n=1 %}b{% endtrans %}" << QStringList();
    // The {{ runs to the end of the text and could hide the endif, so the open if at offset 0 is
    // not reported.
    QTest::newRow("blocks are not reported after a tag without its end")
        << jinja << "{% if a %}{{ x" << QStringList{"unclosed-template-tag 10+4 {{"};
}

void TemplateSyntaxTest::shouldReadHandlebarsAndMustache_data()
{
    addColumns();
    const TemplateLanguage handlebars = TemplateLanguage::Handlebars;
    const TemplateLanguage mustache = TemplateLanguage::Mustache;
    QTest::newRow("sections and inverted sections")
        << mustache << "{{#items}}<li>{{name}}</li>{{/items}}{{^items}}<p>none</p>{{/items}}"
        << QStringList();
    QTest::newRow("triple braces") << handlebars << "<div>{{{html}}}</div>" << QStringList();
    // The short comment ends at the first }}, but the long one runs on to --}}, past the }} it
    // contains.
    QTest::newRow("a comment holding a tag")
        << handlebars << "{{! <p> }}{{!-- <div> }} --}}<b></b>" << QStringList();
    // This text and the next row's are the same; only the language differs. Here the comment ends
    // after "note" and <b></b> is checked.
    QTest::newRow("a Mustache comment ends at the first braces")
        << mustache << "{{!-- note }}<b></b>" << QStringList();
    // The }} does not end the comment, so the mark covers all 20 characters, <b></b> included.
    QTest::newRow("a Handlebars long comment must end in --}}")
        << handlebars << "{{!-- note }}<b></b>" << QStringList{"unclosed-template-tag 0+20 {{!--"};
    // Tags from both branches stay in the checked text one after the other, so the <b> of the
    // first and the <i> of the second both need an end tag.
    QTest::newRow("else, partials and whitespace control")
        << handlebars << "{{#if a}}<b>{{else}}<i>{{/if}}{{> footer}}{{~x~}}</i></b>"
        << QStringList();
    QTest::newRow("raw block: its braces are text")
        << handlebars << "{{{{raw}}}}<b>{{x}}</b>{{{{/raw}}}}" << QStringList();
    // The opening is 11 characters long and is marked alone; the <b> after it is still checked, at
    // offset 11.
    QTest::newRow("raw block without its end")
        << handlebars << "{{{{raw}}}}<b>"
        << QStringList{"unclosed-template-tag 0+11 {{{{raw}}}}", "unclosed-element 11+3 <b>"};
    QTest::newRow("a tag split by a section")
        << mustache << "<li{{#active}} class=\"on\"{{/active}}>x</li>" << QStringList();
    QTest::newRow("sections pair by name")
        << mustache << "{{#a}}{{^b}}x{{/b}}{{/a}}{{#c}}{{/c}}" << QStringList();
    QTest::newRow("a section without its end")
        << mustache << "{{#a}}x" << QStringList{"unclosed-template-block 0+6 {{#a}}"};
    // The end of a closes over b, which is reported at 6. By then nothing is open, so the end of c
    // at 18 is stray.
    QTest::newRow("an end of another section")
        << handlebars << "{{#a}}{{#b}}{{/a}}{{/c}}"
        << QStringList{"unclosed-template-block 6+6 {{#b}}", "stray-template-end 18+6 {{/c}}"};
    // The end repeats the name that follows the marker, without arguments: layout for #>, inline
    // for #*. A bare {{^}} acts as an else, and the ~ signs are no part of the name.
    QTest::newRow("helpers, else, partial blocks, inline partials and trimming")
        << handlebars
        << "{{#each xs as |x|}}{{else}}{{/each}}{{#> layout}}{{/layout}}"
           "{{#*inline \"n\"}}{{/inline}}{{~#if a~}}{{^}}{{~/if~}}"
        << QStringList();
    QTest::newRow("unclosed tag") << mustache << "<b>{{name</b>"
                                  << QStringList{"unclosed-template-tag 3+10 {{",
                                                 "unclosed-element 0+3 <b>"};
}

void TemplateSyntaxTest::shouldReadEmbeddedCode_data()
{
    addColumns();
    const TemplateLanguage erb = TemplateLanguage::Erb;
    const TemplateLanguage ejs = TemplateLanguage::Ejs;
    QTest::newRow("code, output and comments")
        << erb << "<% if x %><p><%= y %></p><%# <div> %><% end %>" << QStringList();
    QTest::newRow("a tag split by code")
        << erb << "<li<% if a %> class=\"a\"<% end %>>x</li>" << QStringList();
    QTest::newRow("a comparison in code")
        << ejs << "<% if (a < b) { %><b></b><% } %>" << QStringList();
    QTest::newRow("unescaped output and trimming")
        << ejs << "<%- html -%><%_ x _%><i></i>" << QStringList();
    // It is blanked up to the next %> just like code, so nothing of it reaches the HTML check.
    QTest::newRow("<%% is literal text, hidden to its end")
        << erb << "<pre><%% if x %></pre>" << QStringList();
    // The > in the second value belongs to the code and must not end the <a> tag.
    QTest::newRow("code in an attribute value")
        << erb << "<a href=\"<%= url %>\" title='<%= a > b %>'>x</a>" << QStringList();
    QTest::newRow("unclosed code")
        << erb << "<b></b><% if x" << QStringList{"unclosed-template-tag 7+7 <%"};
}

void TemplateSyntaxTest::shouldReadGoTemplates_data()
{
    addColumns();
    const TemplateLanguage go = TemplateLanguage::Go;
    QTest::newRow("actions and trimming")
        << go << "{{ if .X }}<b>{{- .Y -}}</b>{{ end }}{{ range .Z }}<i>{{ . }}</i>{{ end }}"
        << QStringList();
    QTest::newRow("comments, trimmed or not, holding tags")
        << go << "{{/* <p> */}}{{- /* <div> */ -}}{{- /* <b> */}}<i></i>" << QStringList();
    QTest::newRow("a comment's end must be followed by its braces")
        << go << "{{/* a */ b */}}<i></i>" << QStringList();
    QTest::newRow("a tag split by an action")
        << go << "<table><tr><td{{ with .Class }} class=\"{{ . }}\"{{ end }}>x</td></tr></table>"
        << QStringList();
    // An end carries no name and closes whatever opened last. Here the first end closes range,
    // else if keeps the if open, and the second end closes it; define and with nest in the same
    // way.
    QTest::newRow("blocks end at the innermost end")
        << go << "{{ if .A }}{{ range .B }}{{ end }}{{ else if .C }}{{ end }}"
                 "{{- define \"x\" -}}{{ with .D }}{{ end }}{{ end }}"
        << QStringList();
    QTest::newRow("a block without its end, an end without its block")
        << go << "{{ end }}{{ with .A }}"
        << QStringList{"stray-template-end 0+9 {{ end }}",
                       "unclosed-template-block 9+13 {{ with .A }}"};
    // A }} alone does not end a comment, so the mark covers its 12 characters up to the end of the
    // text.
    QTest::newRow("unclosed comment")
        << go << "<i></i>{{/* note }}" << QStringList{"unclosed-template-tag 7+12 {{/*"};
}

void TemplateSyntaxTest::shouldCheckOnlyTheTemplateOfVueComponents_data()
{
    addColumns();
    const TemplateLanguage vue = TemplateLanguage::Vue;
    QTest::newRow("script and style are left out")
        << vue
        << "<script>\nif (a<b) {}\n</script>\n<template>\n<p>{{ x }}</p>\n</template>\n"
           "<style>\np > a {}\n</style>\n"
        << QStringList();
    // The inner </template> must not be taken for the end of the block, or the </div> after it
    // would be cut off and the <div> left unclosed.
    QTest::newRow("nested template elements")
        << vue << "<template>\n<div><template v-if=\"x\"><b></b></template></div>\n</template>\n"
        << QStringList();
    QTest::newRow("self-closing components and custom elements end themselves")
        << vue << "<template>\n<div><MyButton @click=\"go\" /><my-el/><div /></div>\n</template>"
        << QStringList();
    QTest::newRow("a quoted '>' does not end a self-closing tag")
        << vue << "<template>\n<el-input :f=\"x => x > 1\"\n  />\n</template>" << QStringList();
    // Input is a component here and takes an end tag, unlike HTML's input. Case matters, so
    // </select> does not close <Select> and both are reported.
    QTest::newRow("PascalCase names are components, paired exactly")
        << vue << "<template>\n<Input v-model=\"x\"></Input><Select></select>\n</template>"
        << QStringList{"stray-closing-tag 46+9 </select>", "unclosed-element 38+8 <Select>"};
    QTest::newRow("Vue's own components")
        << vue
        << "<template>\n<transition><component :is=\"c\"></component></transition>\n</template>"
        << QStringList();
    // Offsets count from the start of the whole file, so the opening line's 11 characters are
    // included: <div> is at 11 and <b> at 16.
    QTest::newRow("faults in the template are found")
        << vue << "<template>\n<div><b></div>\n</template>"
        << QStringList{"unclosed-element 16+3 <b> by </div>@19"};
    // The mark stops before </template>: from 14, its 10 characters are "{{ x </b>" and the line
    // break. The script after the template is untouched.
    QTest::newRow("unclosed interpolation is marked to the template's end")
        << vue << "<template>\n<b>{{ x </b>\n</template>\n<script></script>"
        << QStringList{"unclosed-template-tag 14+10 {{", "unclosed-element 11+3 <b>"};
    QTest::newRow("no template: nothing is checked")
        << vue << "<script>\nconst a = '<div>';\n</script>" << QStringList();
    QTest::newRow("a template that does not start a line is not the block")
        << vue << "<p><template></template></p>" << QStringList();
}

// Without its language, a construct is text; and PHP's instructions are the
// instruction pass's, as in plain HTML.
void TemplateSyntaxTest::shouldLeaveOtherLanguagesSyntaxAsText_data()
{
    addColumns();
    QTest::newRow("plain HTML reads braces as text")
        << TemplateLanguage::None << "<p>{{ a < b }}</p>" << QStringList{"bare-less-than 8+1 <"};
    // Both < signs are reported, the one that starts <% and the comparison at offset 8.
    QTest::newRow("ERB's code is no Jinja")
        << TemplateLanguage::Jinja << "<% if a < b %>"
        << QStringList{"bare-less-than 0+1 <", "bare-less-than 8+1 <"};
    QTest::newRow("PHP as in plain HTML")
        << TemplateLanguage::Php << "<p class=\"<?= $c ?>\"><?php if ($a < $b): ?>x</p>"
        << QStringList();
    // The next row checks the same text without a language, where the open instruction is a fault
    // of 19 characters from offset 9.
    QTest::newRow("PHP's last block of code may run to the end of the file")
        << TemplateLanguage::Php << "<p>x</p>\n<?php\necho '</p>';\n" << QStringList();
    QTest::newRow("in plain HTML it is an unclosed instruction")
        << TemplateLanguage::None << "<p>x</p>\n<?php\necho '</p>';\n"
        << QStringList{"unclosed-instruction 9+19 <?"};
    // The slash is ignored, so the element stays open; in a Vue template the same form ends
    // itself.
    QTest::newRow("no self-closing outside Vue")
        << TemplateLanguage::Jinja << "<my-el />" << QStringList{"unclosed-element 0+7 <my-el>"};
}

// Constructs are not coloured: the spans are those of the HTML alone, at the
// offsets of the text as given.
void TemplateSyntaxTest::shouldKeepPositionsAndLeaveConstructsUnmarked()
{
    MarkupCheckOptions options;
    options.templateLanguage = TemplateLanguage::Jinja;
    // The expression takes 7 characters, the comment 10 and the statement 10, so the comment's
    // span is at 7 and the unclosed <p> at 27. Neither construct has a span of its own.
    const CheckResult result = checkMarkup(QStringLiteral("{{ a }}<!-- c -->{% if x %}<p>{% endif %}"),
                                           builtinSingleTags(), builtinDoubleTags(), options);
    // The list is in parentheses because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(spanLines(result), (QStringList{"comment 7+10", "error 27+3 #0"}));
}

void TemplateSyntaxTest::shouldNameEveryLanguage()
{
    const QStringList names = templateLanguageNames();
    // Relies on Vue being the last enumerator and the values running from 0 without gaps. A
    // language added after Vue needs this line changed.
    QCOMPARE(names.size(), int(TemplateLanguage::Vue) + 1);
    // Each name must lead to a language and back to the same name, so two languages can't share a
    // listed name.
    for (const QString &name : names)
        QCOMPARE(templateLanguageName(*templateLanguageFromName(name)), name);
    QCOMPARE(templateLanguageFromName(QStringLiteral("Django")), TemplateLanguage::Django);
    // Plain HTML is a valid choice that means no template language, while an unknown name gives an
    // empty result. Callers can tell the two apart.
    QCOMPARE(templateLanguageFromName(QStringLiteral("html")), TemplateLanguage::None);
    QVERIFY(!templateLanguageFromName(QStringLiteral("jsx")));
}

// Runs on a core application without a GUI, so no display is needed. The moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TemplateSyntaxTest)
#include "tst_templatesyntax.moc"

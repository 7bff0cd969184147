// The grammar of the dialect (SimpleASGrammar) on boost's classic Spirit in
// its abstract-syntax-tree mode, the preprocessing of the text and the
// compile entry.
#include <filters/ActionScript.h>
#include <filters/ActionScript_p.h>

#include <utility/PathUtils.h>

#include <boost/spirit/include/classic_ast.hpp>
#include <boost/spirit/include/classic_core.hpp>

#include <cctype>
#include <memory>

namespace tavex::filters::as {

namespace {

namespace sp = boost::spirit::classic;

using Iterator = const char*;
using Factory = sp::node_val_data_factory<sp::nil_t>;
using MatchPolicy = sp::ast_match_policy<Iterator, Factory>;
using Scanner = sp::scanner<Iterator, sp::scanner_policies<sp::iteration_policy, MatchPolicy, sp::action_policy>>;
template <int Kind> using Rule = sp::rule<Scanner, sp::parser_context<>, sp::parser_tag<Kind>>;

// One rule per grammar rule, its node kind the rule's tag; operands of a
// level are only taken with the operand behind them.
struct SimpleASGrammar {
    Rule<kStatement> statement;
    Rule<kBlock> block;
    Rule<kIfStatement> if_statement;
    Rule<kForStatement> for_statement;
    Rule<kReturnStatement> return_statement;
    Rule<kFunctionDefinition> function_definition;
    Rule<kExpression> expression;
    Rule<kAssignment> assignment;
    Rule<kConditional> conditional;
    Rule<kOperatorChain> or_level, and_level, bitor_level, bitxor_level, bitand_level, equality_level, relational_level,
        shift_level, additive_level, multiplicative_level;
    Rule<kBlock> relational_operator;
    Rule<kPrimary> primary;
    Rule<kFunctionLiteral> function_literal;
    Rule<kNewExpression> new_expression;
    Rule<kCall> call;
    Rule<kStringRef> string_ref;
    Rule<kHexNumber> hex_number;
    Rule<kArrayLiteral> array_literal;
    Rule<kParenthesized> parenthesized;
    Rule<kPath> path;
    Rule<kIndexed> indexed;
    Rule<kIdentifier> identifier;
    Rule<kArgumentList> argument_list;

    SimpleASGrammar()
    {
        using sp::ch_p;
        using sp::str_p;
        const auto letter = sp::range_p('a', 'z') | sp::range_p('A', 'Z') | ch_p('_');
        const auto sign = ch_p('+') | ch_p('-');

        statement =
            block | if_statement | for_statement | return_statement | function_definition | (expression >> ch_p(';'));
        block = ch_p('{') >> *statement >> ch_p('}');
        if_statement =
            str_p("if") >> ch_p('(') >> expression >> ch_p(')') >> statement >> !(str_p("else") >> statement);
        for_statement = str_p("for") >> ch_p('(') >> !expression >> ch_p(';') >> !expression >> ch_p(';') >>
                        !expression >> ch_p(')') >> statement;
        return_statement = str_p("return") >> !expression >> ch_p(';');
        function_definition = str_p("function") >> identifier >> ch_p('(') >>
                              !(identifier >> *(ch_p(',') >> identifier)) >> ch_p(')') >> block;
        expression = assignment;
        assignment = (path >> (str_p("=") | str_p("+=") | str_p("-=") | str_p("*=") | str_p("/=") | str_p("%=") |
                               str_p("<<=") | str_p(">>=") | str_p("&=") | str_p("^=") | str_p("|=")) >>
                      conditional) |
                     conditional;
        conditional = or_level >> !(ch_p('?') >> or_level >> ch_p(':') >> or_level);
        or_level = and_level >> *(str_p("||") >> and_level);
        and_level = bitor_level >> *(str_p("&&") >> bitor_level);
        bitor_level = bitxor_level >> *(ch_p('|') >> bitxor_level);
        bitxor_level = bitand_level >> *(ch_p('^') >> bitand_level);
        bitand_level = equality_level >> *(ch_p('&') >> equality_level);
        equality_level = relational_level >> *((str_p("==") | str_p("!=")) >> relational_level);
        relational_level = shift_level >> *(relational_operator >> shift_level);
        relational_operator = str_p("<=") | str_p(">=") | str_p("<") | str_p(">");
        shift_level = additive_level >> *((str_p("<<") | str_p(">>")) >> additive_level);
        additive_level = multiplicative_level >> *((ch_p('+') | ch_p('-')) >> multiplicative_level);
        multiplicative_level = primary >> *((ch_p('*') | ch_p('/') | ch_p('%')) >> primary);
        primary =
            function_literal | new_expression | call | string_ref | hex_number |
            sp::token_node_d[!sign >> ((+sp::digit_p >> !(ch_p('.') >> *sp::digit_p)) | (ch_p('.') >> +sp::digit_p)) >>
                             !((ch_p('e') | ch_p('E')) >> !sign >> +sp::digit_p)] |
            array_literal | parenthesized;
        function_literal = str_p("function") >> ch_p('(') >> ch_p(')') >> block;
        new_expression = str_p("new") >> path >> !(ch_p('(') >> !argument_list >> ch_p(')'));
        call = path >> !(ch_p('(') >> !argument_list >> ch_p(')'));
        string_ref = str_p("0s") >> sp::token_node_d[!sign >> +sp::digit_p];
        hex_number = str_p("0x") >> sp::token_node_d[sp::hex_p];
        array_literal = ch_p('[') >> !argument_list >> ch_p(']');
        parenthesized = ch_p('(') >> expression >> ch_p(')');
        path = indexed >> *(ch_p('.') >> indexed);
        indexed = identifier >> *(ch_p('[') >> expression >> ch_p(']'));
        identifier = sp::token_node_d[letter >> *(letter | sp::range_p('0', '9'))];
        argument_list = expression >> *(ch_p(',') >> expression);
    }
};

template <typename Tree> void CopyTree(const Tree& from, ASNode& to)
{
    to.kind = from.value.id().to_long();
    if (from.children.empty())
        to.text.assign(from.value.begin(), from.value.end());
    to.children.resize(from.children.size());
    for (size_t i = 0; i < from.children.size(); ++i)
        CopyTree(from.children[i], to.children[i]);
}

} // namespace

std::string IntToString(int value)
{
    return std::to_string(value);
}

std::string ExtractStringLiterals(const std::string& text, StringTable& table)
{
    table.clear();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '"' && c != '\'') {
            out += c;
            continue;
        }
        std::string literal;
        for (++i; i < text.size() && text[i] != c; ++i) {
            if (text[i] == '\\') {
                if (++i >= text.size())
                    break;
            }
            literal += text[i];
        }
        out += "0s" + IntToString(int(table.size()));
        table.push_back(literal);
    }
    return out;
}

std::string RemoveWhitespace(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'))
            out += c;
    return out;
}

bool ParseActionScript(const std::string& text, ASNode& root)
{
    static const SimpleASGrammar grammar;
    const char* first = text.c_str();
    const char* last = first + text.size();
    const auto info = sp::ast_parse(first, last, grammar.statement);
    if (!info.full || info.trees.empty())
        return false;
    CopyTree(info.trees[0], root);
    return true;
}

} // namespace tavex::filters::as

using namespace tavex::filters::as;

FMyActionList* CompileActionScript(const char* script)
{
    StringTable table;
    const std::string text = RemoveWhitespace("{" + ExtractStringLiterals(script ? script : "", table) + "}");
    ASNode root;
    if (!ParseActionScript(text, root))
        return nullptr;
    auto list = std::make_unique<FMyActionList>();
    try {
        WalkActionScriptTree(root, list.get(), table);
    } catch (const OutsideLimits&) {
        return nullptr;
    }
    return list.release();
}

FCTMyDoAction::FCTMyDoAction(const char* script)
{
    FMyActionList* list = CompileActionScript(script);
    m_compiled = list != nullptr;
    AddAction(list);
}

std::string QuoteActionScriptString(const CString& text)
{
    const std::string utf8 = WideToUtf8(text);
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

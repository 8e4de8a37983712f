parser grammar AFParser;

options {
    tokenVocab = AFLexer;
}

// `template` is a C++ keyword, so the rule carries a trailing underscore.
root: group? EOF;

group: group_element+;

group_element: text | template_;

text: text_element+;

text_element: NL | ADD | PlainText | EscapeLC | EscapeRC | EscapeSemicolon | EscapeBackslash;

template_: LC Id CloseTemplate | LC expr QuestionMark group (TextBreak group)? RC;

expr:
    NotOp expr
    | expr (LTOp | GTOp | LEOp | GEOp | EquOp | NEqOp) expr
    | expr AndOp expr
    | expr OrOp expr
    | LP expr RP
    | Id
    | NumberLiteral;

lexer grammar AFLexer;

NOTEXT: '{NOTEXT}';
NL: '{NL}';
ADD: '{+}';
PlainText: ~[;\\{}]+;
EscapeLC: '\\{';
EscapeRC: '\\}';
EscapeSemicolon: '\\;';
EscapeBackslash: '\\\\';
LC: '{' -> pushMode(TEMPLATE);
RC: '}';
TextBreak: ';';

mode TEMPLATE;

Id: [a-z]+;
NumberLiteral: '-'? [0-9]+ ('.' [0-9]+)?;
LP: '(';
RP: ')';
QuestionMark: '?' -> popMode;
CloseTemplate: '}' -> popMode;
NotOp: '!';
AndOp: '&';
OrOp: '|';
LTOp: '<';
GTOp: '>';
LEOp: '<=';
GEOp: '>=';
EquOp: '=';
NEqOp: '!=';

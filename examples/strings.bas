REM strings.bas - what strings can do: join with "+", measure with LEN%,
REM turn into numbers and back, compare, and live in arrays
FIRST$ = "Tarvo"
SECOND$ = "BASIC"
FULL$ = FIRST$ + " " + SECOND$
PRINT FULL$; " has "; LEN%(FULL$); " characters"

REM numbers become text with D2STR$ and D2HEXSTR$; text becomes a number
REM with STR2INT% and STR2FLOAT, which read the number at its start
PI$ = "pi is about " + D2STR$(3.14159)
PRINT PI$
PRINT "255 in hex is "; D2HEXSTR$(255)
PRINT "'42 apples' plus one is "; STR2INT%("42 apples") + 1
PRINT "twice '2.5kg' is "; STR2FLOAT("2.5kg") * 2

REM a bar chart from DATA: each bar grows one "#" at a time
DIM NAME$(4), SIZE%(4)
FOR I% = 1 TO 4
READ NAME$(I%), SIZE%(I%)
NEXT I%
FOR I% = 1 TO 4
BAR$ = ""
FOR J% = 1 TO SIZE%(I%)
BAR$ = BAR$ + "#"
NEXT J%
PRINT NAME$(I%), BAR$; " "; SIZE%(I%)
NEXT I%

REM "=" and "<>" compare whole strings; "<" holds only when every character
REM of the left string is below the character at its place on the right
IF FIRST$ = "Tarvo" THEN PRINT "the name matches"
IF "abc" < "bcd" THEN PRINT "abc < bcd"
IF "abc" < "abd" THEN PRINT "never printed: a is not below a"
IF "abc" <> "abd" THEN PRINT "abc <> abd"
DATA "apples", 5, "pears", 3, "plums", 8, "figs", 1

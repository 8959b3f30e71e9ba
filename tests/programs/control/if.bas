REM if.bas - IF in single-line and block form, the six comparisons, nested
REM blocks and words inside comments while a block is skipped
A = 1
B = 2
IF A < B THEN PRINT "lt" PRINT "same line"
IF A > B THEN PRINT "gt" PRINT "never"
IF A = 1 THEN PRINT "eq"
IF A <> B THEN PRINT "ne"
IF A <= 1 THEN PRINT "le"
IF B >= 3 THEN PRINT "ge"
IF "A" < "BC" THEN PRINT "string lt"
IF "AB" <= "BA" THEN PRINT "string le"
IF 1 > 2 THEN
  PRINT "skipped"
  IF 1 < 2 THEN
    PRINT "nested skipped"
  ELSE
    PRINT "nested else skipped"
  ENDIF
  REM a comment saying ELSE does not end the block
  IF A = 1 THEN REM nor does ELSE after a single-line THEN
ELSE
  PRINT "outer else"
ENDIF
IF 1 < 2 THEN
  PRINT "then part"
  IF 2 < 1 THEN
    PRINT "never"
  ENDIF
ELSE
  PRINT "else skipped"
  REM ENDIF in a comment is passed over too
ENDIF
IF 2 > 1 THEN
  PRINT "no else"
ENDIF
PRINT "done"

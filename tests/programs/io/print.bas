REM print.bas - ";" joins, "," writes a TAB, a trailing ";" or "," keeps
REM the line open, and numbers print in general notation
PRINT 1;2
PRINT 1,2
PRINT 1;
PRINT 2
PRINT "no quotes", 'single'
PRINT
PRINT ;
PRINT ,
PRINT "|"
PRINT 1 2
PRINT 1 PRINT 2
PRINT ;1
PRINT 1;;2,,3
PRINT 3.5; " "; 1000000.0; " "; 100000.0; " "; 0.0001; " "; 0.00001
PRINT -12; " "; 1 / 3.0; " "; 2.5 * 2; " "; 7 / 2
PRINT "a" + "b"; 0x1F

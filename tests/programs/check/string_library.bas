REM string_library.bas - a function of the string library while it is off
REM reads as an array that does not exist: 7; the checker says so once
PRINT "start"
PRINT LEFT$("hello", 2)
PRINT LEFT$("again", 1)

' comment
Rem another comment
REM upper case
Dim a : a = 1 ' trailing comment
a = a + _
    2
Echo a
Echo "it's", "say ""hi"""
x = 1: y = 2: Echo x + y
Echo "a" _
  & "b"
dIM MixedCase : mixedcase = "names ignore case" : Echo MIXEDCASE
Const Pi = 3.14, Greeting = "hi"
Echo Pi, Greeting
Let a = 10 : Echo a
Echo [odd name]

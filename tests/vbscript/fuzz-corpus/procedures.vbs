' Sub and Function, ByRef and ByVal, the call forms, recursion, scopes.
Sub Inc(ByRef x) : x = x + 1 : End Sub
Sub IncVal(ByVal x) : x = x + 1 : End Sub
Sub IncDefault(x) : x = x + 1 : End Sub
Dim a : a = 1
Inc a : Echo a
Inc (a) : Echo a
Call Inc(a) : Echo a
IncVal a : Echo a
IncDefault a : Echo a

Function Twice(v) : Twice = v * 2 : End Function
Echo Twice(4), Twice(Twice(1))
Twice 3

Function Fact(n)
  If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)
End Function
Echo Fact(10)

Function Fib(n)
  If n < 2 Then
    Fib = n
  Else
    Fib = Fib(n - 1) + Fib(n - 2)
  End If
End Function
Echo Fib(20)

Sub Early(x)
  If x Then Exit Sub
  Echo "not exited"
End Sub
Early True
Early False

Function FirstSquareOver(limit)
  Dim i
  For i = 1 To 100
    If i * i > limit Then FirstSquareOver = i : Exit Function
  Next
  FirstSquareOver = -1
End Function
Echo FirstSquareOver(50)

Dim g : g = "global"
Sub Show
  Dim g
  g = "local"
  Echo g
End Sub
Show
Echo g
Sub SetGlobal : g = "changed" : End Sub
SetGlobal
Echo g

Sub Swap(p, q)
  Dim t
  t = p : p = q : q = t
End Sub
Dim l, r : l = "left" : r = "right"
Swap l, r
Echo l, r
Sub Outer(v) : Inner v : End Sub
Sub Inner(w) : w = w & "!" : End Sub
Outer l
Echo l
Function NoResult() : End Function
Echo IsEmpty(NoResult())

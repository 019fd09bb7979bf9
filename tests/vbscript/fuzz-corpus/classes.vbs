' Classes: fields, methods, properties, Me, New, default members.
Class Counter
  Private mCount
  Public Name
  Public Items(2)

  Private Sub Class_Initialize
    mCount = 0
    Name = "unnamed"
  End Sub

  Public Sub Add(n)
    mCount = mCount + n
  End Sub

  Public Default Property Get Count
    Count = mCount
  End Property

  Public Property Let Count(v)
    If v < 0 Then Err.Raise 5
    mCount = v
  End Property

  Public Function Twice()
    Twice = Me.Count * 2
  End Function

  Private Function Secret()
    Secret = "hidden"
  End Function

  Public Function Reveal()
    Reveal = Secret() & "/" & Me.Secret
  End Function

  Public Property Get Self
    Set Self = Me
  End Property
End Class

Dim c : Set c = New Counter
c.Add 2
c.Add 3
Echo c.Count, c, c.Twice(), c.Name, TypeName(c)
c.Count = 10
c.Name = "tally"
c.Items(1) = "item"
Echo c.Count, c.Name, c.Items(1), c.Reveal
Echo c.Self Is c, c.Self.Self.Count
Dim d : Set d = New Counter
Echo d.Count, c.Count
Host.Value = c
Echo Host.Value
On Error Resume Next
c.Count = -1
Echo Err.Number, c.Count
Err.Clear
Echo c.Secret
Echo Err.Number
Err.Clear
Set d = New Missing
Echo Err.Number, Err.Description
